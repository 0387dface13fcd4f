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
    if (!pRefrescarVinculos()) return;
    bool adicionados = false;
    if (!pVincularTabelasNovas(adicionados)) return;
    if (!adicionados || vBancoCopia_Local.empty() || BancoDados_Local != vBancoCopia_Local) return;
    pDevolverCopia();
}

void Camada_BaseDados::relatarFalhaVinculos(const base::Erro& e, const std::string& detalhe) {
    Erro_Carregar(e);
    Erro_Tratar(true, kRotina, detalhe, false, false, false, {});
}

bool Camada_BaseDados::pRefrescarVinculos() {
    std::string detalhe;  // the table definition being refreshed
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
            relatarFalhaVinculos(e, detalhe);
            return false;
        }
    }
    return true;
}

bool Camada_BaseDados::pVincularTabelasNovas(bool& adicionados) {
    // Listing: each server table without a link of its name is linked, then the listing
    // begins again. A failure of the new link reaches the caller.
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
            relatarFalhaVinculos(e, {});
            return false;
        }
        if (!semVinculo) break;
        Est_Tabela_Vincular(*semVinculo);
        adicionados = true;
    }
    return true;
}

// The new links are in the open file; when that is the private copy it is written back over
// the database file and opened again. Opened in place, there is nothing to copy.
void Camada_BaseDados::pDevolverCopia() {
    try {
        BancoDados->Close();
        BancoDados.reset();
        // Written back only over a shared file that no one changed since the copy: what
        // another workstation wrote meanwhile would be lost. A copy this opening did not make
        // (one kept because it was in use) has no mark and is written back as it is.
        std::optional<motor::MarcaArquivo> nova;
        if (marcaOriginal_)
            nova = motor_.DevolverBanco(vBancoCopia_Local, vBancoOriginal_Local, *marcaOriginal_);
        else
            nova = motor_.CopiarBanco(vBancoCopia_Local, vBancoOriginal_Local);
        if (!nova) {
            // Changed since the copy: a fresh copy of it, and the refresh again on that one,
            // a few times at most when the other workstations keep writing.
            constexpr int kRefeitas = 3;
            if (++refeitasVinculos_ > kRefeitas) {
                refeitasVinculos_ = 0;
                std::string local = vBancoCopia_Local;
                BASE_Definir(local, BancoDados_Senha, true, true, true, false, false, false);
                throw base::Erro(motor::erro::RegistroBloqueado,
                                 "A base de dados foi alterada por outra estação durante a "
                                 "atualização dos vínculos.",
                                 kRotina);
            }
            std::string original = vBancoOriginal_Local;
            BASE_Definir(original, BancoDados_Senha, true, true, false, false, false, false);
            Est_Tabela_AtualizarVinculos();
            return;
        }
        refeitasVinculos_ = 0;
        marcaOriginal_ = nova;
        std::string local = vBancoCopia_Local;
        BASE_Definir(local, BancoDados_Senha, true, true, true, false, false, false);
    } catch (const base::Erro& e) {
        relatarFalhaVinculos(e, {});
    }
}

}  // namespace dados
