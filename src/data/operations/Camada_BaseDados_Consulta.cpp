// Queries: CONSULTA_Carregar, the pass-through query definitions, CONSULTA_Refresh and
// CONSULTA_TamanhoCampo.
#include "base/Texto.h"
#include "data/Camada_BaseDados.h"
#include "data/connection/MensagemErro.h"

namespace dados {

namespace {

constexpr const char* kRotinaCarregar = "Camada_BaseDados.CONSULTA_Carregar";
constexpr const char* kRotinaPassagem = "Camada_BaseDados.CONSULTA_CriarConsultaPassagem";

}  // namespace

std::unique_ptr<motor::Recordset> Camada_BaseDados::CONSULTA_Carregar(
    std::string vSQL, bool vEdit, bool vRotinaQueChamaTemTratamentoErro, int16_t vTimeOut) {
    auto abrir = [&]() -> std::unique_ptr<motor::Recordset> {
        // Inside a transaction the caller's timeout is replaced. Both vTimeOut and vSQL are
        // copies, so nothing changes for the caller, while the error handler below reports the
        // statement as last rewritten.
        if (EmTransacao) vTimeOut = tempo::Curto;
        if (eAccess()) {
            return BancoDados->OpenRecordset(vSQL, vEdit ? 0 : motor::dbOpenSnapshot);
        }
        // With neither kind of database the answer is null, so a caller must test the pointer
        // before using it.
        if (!eSqlServer()) return nullptr;
        // Lets a caller pass a bare table name: "TABELA_CONFIG" becomes "SELECT * FROM
        // TABELA_CONFIG". The pass-through route needs a full statement.
        if (base::UCase(base::Left(vSQL, 7)) == "TABELA_") vSQL = "SELECT * FROM " + vSQL;
        // Pass-through results cannot be edited, so an editable recordset goes through the engine
        // and without the settings added below. dbSeeChanges is what DAO demands for a SQL Server
        // table with an identity column.
        if (vEdit)
            return BancoDados->OpenRecordset(vSQL, motor::dbOpenDynaset, motor::dbSeeChanges);
        CONSULTA_CriarConsultaPassagem(false);
        // The settings travel in the same text as the query, so they apply to the connection that
        // runs it. READ UNCOMMITTED keeps reads from waiting on other users' locks, at the price
        // of perhaps seeing rows that are later rolled back.
        const std::string texto = Con_Idioma() + kQuebra +
                                  "SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED" + kQuebra +
                                  vSQL;
        motor::QueryDef& consulta = banco().QueryDefs()(cConsultaPadrao);
        consulta.ODBCTimeout(vTimeOut);
        // Overwrites the text of the one shared definition, so it has to be set again before each
        // opening.
        consulta.SQL(texto);
        return consulta.OpenRecordset(motor::dbOpenSnapshot);
    };
    return comTratamentoErro(vRotinaQueChamaTemTratamentoErro, abrir, [&](const base::Erro& e) {
        capturarFalha(e, kRotinaCarregar, {}, " SQL = " + vSQL);
    });
}

void Camada_BaseDados::CONSULTA_CriarConsultaPassagem(bool vExecutar) {
    // Declared outside the try because the handler needs the name to find the existing definition.
    std::string nome;
    try {
        const std::string executavel = sistema_.nomeExecutavel();
        if (base::Trim(cConsultaExecutar).empty())
            cConsultaExecutar = executavel + "ConsultaExecutar";
        if (base::Trim(cConsultaPadrao).empty()) cConsultaPadrao = executavel + "ConsultaPadrao";
        // Commands and queries have separate definitions, so running one does not overwrite the
        // other's SQL or timeout.
        nome = vExecutar ? cConsultaExecutar : cConsultaPadrao;
        if (!pExisteConsulta(nome)) {
            // The SELECT is a placeholder: COMANDO_Executar and CONSULTA_Carregar both put in
            // their own text before opening. Records are switched on for both, as a command also
            // returns a row, the one with its count.
            motor::QueryDef& consulta =
                banco().CreateQueryDef(nome, "SELECT VERSAO FROM TABELA_CONFIG");
            consulta.Connect(conexaoTabelaConfig());
            consulta.ReturnsRecords(true);
        }
    } catch (const base::Erro& e) {
        if (e.numero() != motor::erro::ObjetoJaExiste) {
            capturarFalha(e, kRotinaPassagem);
            return;
        }
        // The list was out of date: the definition exists; bring its link up to date.
        try {
            banco().QueryDefs().Refresh();
            motor::QueryDef& consulta = banco().QueryDefs()(nome);
            const std::string conexao = conexaoTabelaConfig();
            // Written only on a difference, which spares an update of the stored definition when
            // the link is already right.
            if (consulta.Connect() != conexao) {
                consulta.Connect(conexao);
                consulta.ReturnsRecords(true);
            }
        } catch (const base::Erro& e2) {
            capturarFalha(e2, kRotinaPassagem);
        }
    }
}

bool Camada_BaseDados::pExisteConsulta(const std::string& nome) {
    try {
        return banco().QueryDefs().procurar(nome) != nullptr;
    } catch (const base::Erro&) {
        // A failed lookup counts as "not there". If the definition does exist, creating it raises
        // ObjetoJaExiste, which CONSULTA_CriarConsultaPassagem handles.
        return false;
    }
}

void Camada_BaseDados::CONSULTA_Limpar() {
    if (!BancoDados) return;
    const std::string executavel = sistema_.nomeExecutavel();
    // Names first, deletions after: deleting while walking would skip a neighbour.
    std::vector<std::string> nomes;
    try {
        motor::QueryDefs& consultas = BancoDados->QueryDefs();
        for (int32_t i = 0; i < consultas.Count(); ++i) {
            try {
                const motor::QueryDef& q = consultas(i);
                // Two conditions mark a definition for deletion: a connection text, which local
                // queries lack, and the program's name within its own. Other saved queries in the
                // database are left alone.
                if (!base::Trim(q.Connect()).empty() && base::InStr(q.Name(), executavel) > 0) {
                    nomes.push_back(q.Name());
                }
            } catch (const base::Erro&) {
                // An unreadable definition is passed over.
            }
        }
    } catch (const base::Erro&) {
        // Nothing can be listed: nothing is deleted.
    }
    for (const std::string& nome : nomes) {
        try {
            BancoDados->QueryDefs().Delete(nome);
        } catch (const base::Erro&) {
            // A definition that cannot be deleted stays; the others go.
        }
    }
    try {
        BancoDados->QueryDefs().Refresh();
    } catch (const base::Erro&) {
        // The list is refreshed again on its next use.
    }
}

void Camada_BaseDados::CONSULTA_Refresh(motor::Recordset& vRecordset, bool vNoAccess,
                                        bool vNoSQLServer) {
    // Each flag turns the work on, not off, for its kind of database; with both false the call
    // does nothing.
    if (!((eAccess() && vNoAccess) || (eSqlServer() && vNoSQLServer))) return;
    // DAO counts just the rows visited so far, so a recordset fresh from opening may report 1
    // whatever its size. Going to the last row completes the count, and MoveFirst then leaves the
    // first row current, wherever the caller stood.
    if (!vRecordset.Eof() && vRecordset.RecordCount() == 1) {
        vRecordset.MoveLast();
        vRecordset.MoveFirst();
    }
}

int16_t Camada_BaseDados::CONSULTA_TamanhoCampo(const std::string& vTabela,
                                                const std::string& vCampo) {
    try {
        if (eAccess()) {
            const int32_t tamanho = banco().TableDefs()(vTabela).Fields()(vCampo).Size();
            return base::Valor(tamanho).inteiro(sistema_.regional());
        }
        // The names go into the text as literals, with their apostrophes doubled.
        std::unique_ptr<motor::Recordset> rs = CONSULTA_Carregar(
            "SELECT CHARACTER_MAXIMUM_LENGTH FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME "
            "= '" +
                base::Replace(vTabela, "'", "''") + "' AND COLUMN_NAME = '" +
                base::Replace(vCampo, "'", "''") + "'",
            false, true, tempo::Consulta);
        // No row means that the table or the column is unknown to the server.
        if (!rs || rs->Eof()) return -1;
        const base::Valor& tamanho = rs->Fields("CHARACTER_MAXIMUM_LENGTH").Value();
        // The length is null for columns that do not hold characters or binary data, such as
        // numbers and dates. The server itself reports -1 for the max types, so a caller cannot
        // tell -1 for "no limit" from -1 for "no size found".
        return tamanho.eNulo() ? int16_t{-1} : tamanho.inteiro(sistema_.regional());
    } catch (const base::Erro&) {
        return -1;
    }
}

}  // namespace dados
