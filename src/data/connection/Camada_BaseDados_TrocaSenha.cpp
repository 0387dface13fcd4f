// Password migration (the two older passwords) and the hand-off to the version converter.
#include "base/Texto.h"
#include "data/CamadaDados.h"
#include "data/Camada_BaseDados.h"
#include "data/connection/MensagemErro.h"
#include "platform/engine/odbc/TextoConexao.h"

namespace dados {

namespace {

constexpr const char* kVersao9 = "A base de dados do Talvo não se encontra na versão 9!";

std::string semPrefixo(const std::string& senhaConexao) {
    return motor::odbc::SenhaDaConexao(senhaConexao);
}

}  // namespace

// An older password in connect form, from its setting; "" when the setting is absent.
std::string Camada_BaseDados::senhaAnterior(const char* variavel) const {
    std::optional<std::string> senha = sistema_.variavelAmbiente(variavel);
    return senha ? ";pwd=" + motor::odbc::ValorConexao(*senha) : std::string();
}

void Camada_BaseDados::mostrarEEncerrar(int32_t numero, const std::string& texto) {
    mostrarRegistrando(numero, {texto, ui::Icone::Erro, ui::Botoes::OK, 1, {}});
    sistema_.encerrar(1);
}

void Camada_BaseDados::pTrocarSenha(const std::string& vLocal, const std::string& vSenha) {
    // A failure other than a wrong password: the file held exclusively elsewhere ends the
    // program; anything else goes to the caller unchanged. Called only inside a handler, so
    // the failure being handled is rethrown as it came (a server error keeps its own type).
    auto outraFalha = [&](const base::Erro& e) {
        if (e.numero() == motor::erro::AbertoExclusivo) {
            mostrarEEncerrar(e.numero(),
                             "Não foi possível atualizar a versão da base " + vLocal + kQuebra +
                                 "Certifique-se que ninguém esteja utilizando este arquivo!");
        }
        throw;
    };

    try {
        motor_.OpenDatabase(vLocal, false, false, vSenha)->Close();
        return;
    } catch (const base::Erro& e) {
        if (e.numero() != motor::erro::SenhaInvalida) outraFalha(e);
    }

    std::string tentativa = senhaAnterior("TALVO_SENHA_ANTERIOR_1");
    std::unique_ptr<motor::Database> db;
    for (bool primeira = true; !db; primeira = false) {
        try {
            db = motor_.OpenDatabase(vLocal, true, false, tentativa);
        } catch (const base::Erro& e) {
            if (e.numero() != motor::erro::SenhaInvalida) outraFalha(e);
            if (!primeira) mostrarEEncerrar(motor::erro::SenhaInvalida, kVersao9);
            tentativa = senhaAnterior("TALVO_SENHA_ANTERIOR_2");
        }
    }

    try {
        if (!db->TableDefs().procurar("TABELA_CONFIG")) {
            db->NewPassword(semPrefixo(tentativa), semPrefixo(vSenha));
            db->Close();
            return;
        }
        std::unique_ptr<motor::Recordset> rs =
            db->OpenRecordset("SELECT Versao FROM TABELA_CONFIG", motor::dbOpenSnapshot);
        if (rs->Eof()) return;
        std::string maior = base::Left(rs->Fields("Versao").Value().texto(sistema_.regional()), 2);
        if (base::Right(maior, 1) == ".") maior = base::Left(maior, 1);
        const double versao = base::Valor(maior).duplo(sistema_.regional());
        rs->Close();
        rs.reset();
        if (versao < 7) {
            db->Close();
            db.reset();
            std::string vBase;
            Atualizar_6x7(vBase);
        } else {
            db->NewPassword(semPrefixo(tentativa), semPrefixo(vSenha));
            db->Close();
        }
    } catch (const base::Erro& e) {
        outraFalha(e);
    }
}

void Camada_BaseDados::Atualizar_6x7(std::string& vBase) {
    try {
        if (base::Trim(vBase).empty()) vBase = sBaseAtual_;
        if (base::InStr(vBase, "/") == 0) vBase = sPastaSistema_ + "/" + vBase;
        LiberarCamadaDados();
        const std::string conversor = sPastaSistema_ + "/" + "Dlls/" + "AtualizaDB6x7.DLL";
        const bool haConversor = rotinas_.ExisteArquivo(conversor);
        if (haConversor) {
            // Path and database as separate arguments: nothing is parsed from a command line.
            sistema_.iniciarPrograma({conversor, vBase});
        } else {
            mostrarRegistrando(0, {"Não foi encontrada a DLL de conversão do banco de dados.",
                                   ui::Icone::Erro,
                                   ui::Botoes::OK,
                                   1,
                                   {}});
        }
        // Handing the file to the converter is the end of this program's work, not a failure.
        sistema_.encerrar(haConversor ? 0 : 1);
    } catch (const base::Erro& e) {
        mostrarRegistrando(e.numero(), {"Error n°:" + std::to_string(e.numero()) + " (" +
                                            e.descricao() + ") em Camada_BaseDados.Atualizar_6x7",
                                        ui::Icone::Erro,
                                        ui::Botoes::OK,
                                        1,
                                        {}});
    }
}

}  // namespace dados
