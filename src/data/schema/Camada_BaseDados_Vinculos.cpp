// Table links on SQL Server: Est_Tabela_Vincular links one server table;
// Est_Tabela_AtualizarVinculos refreshes the links, drops those whose server table is gone and
// links the server tables that have none.
#include <optional>
#include <string>

#include "base/Texto.h"
#include "data/Camada_BaseDados.h"

namespace dados {

namespace {

constexpr const char* kRotina = "Camada_BaseDados.Est_Tabela_AtualizarVinculos";
constexpr const char* kTabelasServidor = "SELECT * FROM sysobjects WHERE xtype='U' ORDER BY NAME";
// The engine keeps the link's user and password with the link.
constexpr int32_t kGuardarSenhaVinculo = 0x20000;

bool eVinculoTabela(const motor::TableDef& tabela) {
    return base::UCase(base::Left(tabela.Name(), 7)) == "TABELA_" && !tabela.Connect().empty();
}

}  // namespace

void Camada_BaseDados::Est_Tabela_Vincular(const std::string& vTabela) {
    if (!eSqlServer()) return;
    std::unique_ptr<motor::TableDef> vinculo = banco().CreateTableDef(vTabela);
    vinculo->Attributes(kGuardarSenhaVinculo);
    vinculo->SourceTableName(vTabela);
    vinculo->Connect(conexaoTabelaConfig());
    banco().TableDefs().Append(std::move(vinculo));
    banco().TableDefs().Refresh();
}

void Camada_BaseDados::Est_Tabela_AtualizarVinculos() {
    if (!BancoDados || eAccess()) return;
    std::string detalhe;  // the table definition being refreshed, if any
    auto relatar = [&](const base::Erro& e) {
        Erro_Carregar(e);
        Erro_Tratar(true, kRotina, detalhe, false, false, false, {});
    };

    // Refresh: a link whose server table is gone (or that the engine refuses to refresh) is
    // dropped and every link is refreshed again. Local tables are left alone.
    for (bool removido = true; removido;) {
        removido = false;
        try {
            motor::TableDefs& tabelas = banco().TableDefs();
            for (int32_t i = 0; i < tabelas.Count() && !removido; ++i) {
                motor::TableDef& tabela = tabelas(i);
                if (!eVinculoTabela(tabela)) continue;
                detalhe = tabela.Name();
                try {
                    tabela.RefreshLink();
                } catch (const base::Erro& e) {
                    if (e.numero() != motor::erro::ObjetoNaoEncontrado &&
                        e.numero() != motor::erro::OperacaoInvalida) {
                        throw;
                    }
                    tabelas.Delete(detalhe);
                    removido = true;
                }
            }
        } catch (const base::Erro& e) {
            relatar(e);
            return;
        }
    }
    detalhe.clear();

    // Listing: each server table without a link of its name is linked, then the listing
    // begins again. A failure of the new link reaches the caller.
    bool adicionados = false;
    for (;;) {
        std::optional<std::string> semVinculo;
        try {
            std::unique_ptr<motor::Recordset> rs =
                CONSULTA_Carregar(kTabelasServidor, false, true, tempo::Consulta);
            if (!rs) break;  // a database of no known kind lists nothing
            while (!rs->Eof()) {
                const std::string nome = rs->Fields("Name").Value().texto(sistema_.regional());
                if (banco().TableDefs().procurar(nome) == nullptr) {
                    semVinculo = nome;
                    break;
                }
                rs->MoveNext();
            }
            rs->Close();
        } catch (const base::Erro& e) {
            relatar(e);
            return;
        }
        if (!semVinculo) break;
        Est_Tabela_Vincular(*semVinculo);
        adicionados = true;
    }
    // The new links are in the open file; when that is the private copy it is written back
    // over the database file and opened again. Opened in place, there is nothing to copy.
    if (!adicionados || vBancoCopia_Local.empty() || BancoDados_Local != vBancoCopia_Local) return;
    try {
        BancoDados->Close();
        BancoDados.reset();
        sistema_.copiarArquivo(vBancoCopia_Local, vBancoOriginal_Local);
        std::string local = vBancoCopia_Local;
        BASE_Definir(local, BancoDados_Senha, true, true, true, false, false, false);
    } catch (const base::Erro& e) {
        relatar(e);
    }
}

}  // namespace dados
