// Commands: COMANDO_Executar through the engine or as a wrapped pass-through statement.
#include "base/Texto.h"
#include "data/Camada_BaseDados.h"
#include "data/connection/MensagemErro.h"

namespace dados {

namespace {

constexpr const char* kDuplicado =
    "As alterações solicitadas para a tabela não tiveram êxito porque criariam valores "
    "duplicados no índice, chave primária ou relação.";

}  // namespace

void Camada_BaseDados::COMANDO_Executar(std::string& vSQL, bool vRotinaQueChamaTemTratamentoErro,
                                        bool vRodarComoAccess, bool vDefinirIdioma,
                                        int16_t vTimeOut) {
    // Declared outside the lambda so that the error handler can still reach and close a recordset
    // left open by a failure halfway.
    std::unique_ptr<motor::Recordset> rs;
    auto executar = [&]() {
        RegistrosAfetados = 0;
        if (eAccess() || (eSqlServer() && vRodarComoAccess)) {
            BancoDados->Execute(vSQL, motor::dbFailOnError);
            // An INSERT that adds no row without raising an error is reported as a duplicate key,
            // so an INSERT with a SELECT that finds nothing ends here too. Statements that name
            // another Access database in their text are exempt.
            if (BancoDados->RecordsAffected() == 0 &&
                base::UCase(base::Left(vSQL, 6)) == "INSERT" &&
                base::InStr(base::UCase(vSQL), "MS ACCESS;DATABASE") == 0) {
                EDITAR_Limpar();
                throw base::Erro(motor::erro::ChaveDuplicada,
                                 std::string(kDuplicado) + kQuebra + kQuebra +
                                     "RecordsAffected = 0" + kQuebra + "Comando: " + vSQL,
                                 "Camada_BaseDados.COMANDO_Executar");
            }
            RegistrosAfetados = BancoDados->RecordsAffected();
        } else if (eSqlServer()) {
            CONSULTA_CriarConsultaPassagem(true);
            // NOCOUNT keeps the row-count messages out of the reply, leaving the final SELECT as
            // the result to open. It does not stop @@RowCount from being set.
            std::string texto = std::string(" SET NOCOUNT ON ") + kQuebra + vSQL;
            if (vDefinirIdioma) texto = Con_Idioma() + kQuebra + texto;
            // The SELECT must follow the command directly, because the next statement resets
            // @@RowCount. vSQL is the caller's own string and holds the wrapped text afterwards,
            // so passing it in again would wrap it twice.
            vSQL = texto + kQuebra + " SELECT @@RowCount AS RegistroAfetados ";
            motor::QueryDef& consulta = banco().QueryDefs()(cConsultaExecutar);
            consulta.SQL(vSQL);
            consulta.ODBCTimeout(vTimeOut);
            rs = consulta.OpenRecordset();
            if (!rs->Eof()) {
                RegistrosAfetados =
                    rs->Fields("RegistroAfetados").Value().longo(sistema_.regional());
            }
            rs->Close();
            rs.reset();
        }
    };
    comTratamentoErro(vRotinaQueChamaTemTratamentoErro, executar, [&](const base::Erro& e) {
        RegistrosAfetados = 0;
        const motor::Errors& lista = motor_.Errors();
        // The engine's error number is read before the recordset is closed, since closing is
        // another engine call.
        const char* limite =
            DescricaoLimiteDeTamanho(eSqlServer(), lista.Count() > 0 ? lista(0).Number() : 0);
        if (rs) {
            try {
                rs->Close();
            } catch (const base::Erro&) {
                // Released below all the same.
            }
            rs.reset();
        }
        const std::string detalhe = Func_Get_Error_DAO();
        capturarFalha(e, "Camada_BaseDados.COMANDO_Executar", detalhe, " SQL = " + vSQL, limite);
    });
}

}  // namespace dados
