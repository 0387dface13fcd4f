// Schema-change queue: the methods that queue table, field and index changes, the questions
// whether a queued change has been passed by a run, and the type mapping of a field definition.
#include <string>
#include <vector>

#include "data/Camada_BaseDados.h"
#include "data/schema/InstrucoesEstrutura.h"

namespace dados {

namespace {

// The new entry is filled in place through the returned reference. A later append to the same
// vector can move the entries, so each caller uses the reference at once, in the same expression,
// and never stores it.
Camada_BaseDados_Estrutura& novaEntrada(std::vector<Camada_BaseDados_Estrutura>& fila) {
    return fila.emplace_back();
}

// Criado of the first entry whose kind, table and `nome` (Campo or Indice) are exactly these.
bool criado(const std::vector<Camada_BaseDados_Estrutura>& fila, int32_t tipo,
            const std::string& tabela, std::string Camada_BaseDados_Estrutura::*campo,
            const std::string& nome) {
    // The oldest match decides. If the same change was queued twice and only the second entry has
    // Criado set, the answer is still false. The comparison is exact, so a difference in case or
    // spacing is no match.
    for (const Camada_BaseDados_Estrutura& e : fila) {
        if (e.TipoOperacao == tipo && e.Tabela == tabela && e.*campo == nome) return e.Criado;
    }
    // The same false stands for a change that was never queued and for one that is queued but not
    // yet marked, so a caller cannot tell the two apart.
    return false;
}

}  // namespace

// The leading 0 is an operation number. Its meaning comes from the position in PassoDaEntrada's
// list for this queue, where 0 is CriarTabela, so the numbers used here and the order of those
// lists must change together.
void Camada_BaseDados::Est_Tabela_Criar(const std::string& vTabela,
                                        const std::string& vCamposSeparadosPorVirgula,
                                        bool vIgnorarErro) {
    novaEntrada(EstruturaTabela)
        .AddTabela(0, vTabela, vCamposSeparadosPorVirgula, {}, vIgnorarErro);
}

void Camada_BaseDados::Est_Tabela_Deletar(const std::string& vTabela, bool vIgnorarErro) {
    novaEntrada(EstruturaTabela).AddTabela(1, vTabela, {}, {}, vIgnorarErro);
}

void Camada_BaseDados::Est_Tabela_AlterarNome(const std::string& vTabela,
                                              const std::string& vTabelaDestino,
                                              bool vIgnorarErro) {
    novaEntrada(EstruturaTabela).AddTabela(2, vTabela, {}, vTabelaDestino, vIgnorarErro);
}

// For a creation, vCampo is the whole definition, name and type, such as "NOME TEXT(50)", because
// AcoesEstrutura places it directly after ADD or ADD COLUMN. The other field operations take the
// bare name.
void Camada_BaseDados::Est_Campo_Criar(const std::string& vTabela, const std::string& vCampo,
                                       bool vIgnorarErro) {
    novaEntrada(EstruturaCampo).AddCampo(0, vTabela, vCampo, {}, {}, false, vIgnorarErro);
}

void Camada_BaseDados::Est_Campo_Deletar(const std::string& vTabela, const std::string& vCampo,
                                         bool vIgnorarErro) {
    novaEntrada(EstruturaCampo).AddCampo(1, vTabela, vCampo, {}, {}, false, vIgnorarErro);
}

void Camada_BaseDados::Est_Campo_AlterarNome(const std::string& vTabela,
                                             const std::string& vCampoOrigem,
                                             const std::string& vCampoDestino, bool vIgnorarErro) {
    novaEntrada(EstruturaCampo)
        .AddCampo(2, vTabela, vCampoOrigem, vCampoDestino, {}, false, vIgnorarErro);
}

void Camada_BaseDados::Est_Campo_AlterarValorPadrao(const std::string& vTabela,
                                                    const std::string& vCampo,
                                                    const std::string& vValorPadrao,
                                                    bool vCampoTexto, bool vIgnorarErro) {
    // vCampoTexto decides the quoting in valorPadraoSql: with true the value becomes a quoted
    // literal, with false it enters the statement as written and must already be valid SQL, such
    // as 0.
    novaEntrada(EstruturaCampo)
        .AddCampo(3, vTabela, vCampo, {}, vValorPadrao, vCampoTexto, vIgnorarErro);
}

void Camada_BaseDados::Est_Campo_AlterarTamanho(const std::string& vTabela,
                                                const std::string& vCampo, int16_t vTamanho,
                                                bool vIgnorarErro) {
    // The size travels in the slot that a rename uses for the new name. 50 is queued as "(50)",
    // and the Tamanho step puts TEXT in front of it to form "TEXT(50)".
    novaEntrada(EstruturaCampo)
        .AddCampo(4, vTabela, vCampo, "(" + std::to_string(vTamanho) + ")", {}, true, vIgnorarErro);
}

void Camada_BaseDados::Est_Indice_Criar(const std::string& vTabela,
                                        const std::string& vCamposSeparadosPorVirgula,
                                        const std::string& vIndice, bool vUnico, bool vPrimario,
                                        bool vIgnorarErro) {
    novaEntrada(EstruturaIndice)
        .AddIndice(0, vTabela, vIndice, vCamposSeparadosPorVirgula, vUnico, vPrimario, {},
                   vIgnorarErro);
}

void Camada_BaseDados::Est_Indice_Deletar(const std::string& vTabela, const std::string& vIndice,
                                          bool vIgnorarErro) {
    novaEntrada(EstruturaIndice).AddIndice(1, vTabela, vIndice, {}, false, false, {}, vIgnorarErro);
}

void Camada_BaseDados::Est_Indice_AlterarNome(const std::string& vTabela,
                                              const std::string& vIndiceOrigem,
                                              const std::string& vIndiceDestino,
                                              bool vIgnorarErro) {
    // The new name goes in the seventh argument. The field list stays empty and both flags false,
    // since a rename step reads only the table and the two index names.
    novaEntrada(EstruturaIndice)
        .AddIndice(2, vTabela, vIndiceOrigem, {}, false, false, vIndiceDestino, vIgnorarErro);
}

// vTipoOperacao takes the numbers used by the Est_Campo methods above, 0 for a creation to 4 for a
// size change.
bool Camada_BaseDados::Est_Campo_Criado(int32_t vTipoOperacao, const std::string& vTabela,
                                        const std::string& vCampo) const {
    return criado(EstruturaCampo, vTipoOperacao, vTabela, &Camada_BaseDados_Estrutura::Campo,
                  vCampo);
}

bool Camada_BaseDados::Est_Indice_Criado(int32_t vTipoOperacao, const std::string& vTabela,
                                         const std::string& vIndice) const {
    return criado(EstruturaIndice, vTipoOperacao, vTabela, &Camada_BaseDados_Estrutura::Indice,
                  vIndice);
}

std::string Camada_BaseDados::Est_TrocarTipoCampo(const std::string& vCampo) {
    // The mapping to SQL Server types is applied whatever kind of database is open: "NOME
    // TEXT(50)" gives "NOME NVARCHAR(50)".
    return TrocarTipoCampo(vCampo, sistema_.regional());
}

}  // namespace dados
