// Schema inspection: tables, fields and indexes of the open database, as the engine reports
// them (local tables and links alike).
#include <functional>
#include <limits>

#include "data/Camada_BaseDados.h"
#include "data/connection/MensagemErro.h"

namespace dados {

namespace {

// The answer of `pergunta`, or `falha` with no database or on any failure of the engine.
template <typename T>
T perguntar(const std::unique_ptr<motor::Database>& banco, T falha,
            const std::function<T(motor::Database&)>& pergunta) {
    // With no open database the question is never run, so the lambdas below can use their
    // reference without a check of their own.
    if (!banco) return falha;
    try {
        return pergunta(*banco);
    } catch (const base::Erro&) {
        // The error is dropped without a report, so the fallback value can mean either a real
        // answer or a failed question. Exceptions of other types still reach the caller.
        return falha;
    }
}

}  // namespace

bool Camada_BaseDados::Existe_Tabela(const std::string& vTabela) {
    return perguntar<bool>(BancoDados, false, [&](motor::Database& db) {
        return db.TableDefs().procurar(vTabela) != nullptr;
    });
}

bool Camada_BaseDados::Existe_Campo(const std::string& vTabela, const std::string& vCampo) {
    return perguntar<bool>(BancoDados, false, [&](motor::Database& db) {
        // Only the field is looked up with a null result for "missing". An error raised while
        // reaching the table becomes false in perguntar.
        return db.TableDefs()(vTabela).Fields().procurar(vCampo) != nullptr;
    });
}

bool Camada_BaseDados::Existe_Indice(const std::string& vTabela, const std::string& vIndice) {
    return perguntar<bool>(BancoDados, false, [&](motor::Database& db) {
        return db.TableDefs()(vTabela).Indexes().procurar(vIndice) != nullptr;
    });
}

bool Camada_BaseDados::Existe_Indice_PrimarioExclusivo(const std::string& vTabela,
                                                       const std::string& vIndice) {
    return perguntar<bool>(BancoDados, false, [&](motor::Database& db) {
        // Both properties must hold: a unique index that is not primary gives false, and so does
        // an index whose lookup raises an error.
        const motor::Index& indice = db.TableDefs()(vTabela).Indexes()(vIndice);
        return indice.Primary() && indice.Unique();
    });
}

int16_t Camada_BaseDados::Tipo_Campo_Tabela(const std::string& vTabela, const std::string& vCampo) {
    return perguntar<int16_t>(BancoDados, 0, [&](motor::Database& db) {
        return db.TableDefs()(vTabela).Fields()(vCampo).Type();
    });
}

int16_t Camada_BaseDados::Tamanho_Campo(const std::string& vTabela, const std::string& vCampo) {
    // The return type is spelled out because the two returns below, an int 0 and an int16_t, would
    // otherwise deduce different types and not compile.
    return perguntar<int16_t>(BancoDados, 0, [&](motor::Database& db) -> int16_t {
        const int32_t tamanho = db.TableDefs()(vTabela).Fields()(vCampo).Size();
        // The engine's size is wider than the result. A size of 40000 would turn into -25536 in
        // the cast, so anything outside the range is answered with 0, the same value as a failure.
        if (tamanho < std::numeric_limits<int16_t>::min() ||
            tamanho > std::numeric_limits<int16_t>::max()) {
            return 0;
        }
        return static_cast<int16_t>(tamanho);
    });
}

// True means that nothing contradicts the expected properties, not that the index exists: a table
// without indexes and an index that is not found also give true.
bool Camada_BaseDados::Func_Tabela_tem_este_Indice(const std::string& vTabela,
                                                   const std::string& vIndice,
                                                   std::string& vMensagem, bool vPrimario,
                                                   bool vUnico, bool vIgnoreNulls) {
    const base::Regional& r = sistema_.regional();
    // Adds to vMensagem without clearing it, so text from earlier calls stays in front. It returns
    // false so that a check can report and leave in one statement.
    auto diferenca = [&](const char* propriedade, bool doIndice, bool esperado) {
        vMensagem += std::string(propriedade) + ": " + base::Valor(doIndice).texto(r) + " <> " +
                     base::Valor(esperado).texto(r);
        return false;
    };
    try {
        motor::TableDef& tabela = banco().TableDefs()(vTabela);
        if (tabela.Indexes().Count() == 0) return true;
        const motor::Index& indice = tabela.Indexes()(vIndice);
        // The checks stop at the first difference, so vMensagem gains at most one property per
        // call even when several differ.
        if (indice.Primary() != vPrimario) return diferenca("Primary", indice.Primary(), vPrimario);
        if (indice.Unique() != vUnico) return diferenca("Unique", indice.Unique(), vUnico);
        if (indice.IgnoreNulls() != vIgnoreNulls) {
            return diferenca("IgnoreNulls", indice.IgnoreNulls(), vIgnoreNulls);
        }
        return true;
    } catch (const base::Erro& e) {
        // A missing item leaves nothing to conflict with. Any other error is shown and gives false
        // with no property added to vMensagem.
        if (e.numero() == motor::erro::ItemNaoEncontrado) return true;
        mostrarErroRotina(e, "Camada_BaseDados.Func_Tabela_tem_este_Indice");
        return false;
    }
}

}  // namespace dados
