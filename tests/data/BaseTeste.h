// The fixture of the data layer's tests: a temporary folder with a profile, the controllable
// platform, scripted message boxes, an engine of the test's own and small real database files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/Camada_BaseDados.h"
#include "platform/engine/DBEngine.h"
#include "platform/os/SistemaControlado.h"
#include "platform/ui/headless/CaixaMensagemRoteirizada.h"

namespace testes_dados {

inline constexpr const char* kSenha = ";pwd=Atual123";
inline constexpr const char* kConexaoServidor =
    "ODBC;DRIVER=FreeTDS;SERVER=srv01;UID=talvo;DATABASE=LOJA;PWD=s3nh@";

// What TABELA_CONFIG is in a test file: absent, a local table, a link to the server (with or
// without the fields VERSAO and MINHA_UN kept for it in the file).
enum class Config { Ausente, Local, Vinculada, VinculadaComCampos };

class BaseTeste : public testing::Test {
  protected:
    BaseTeste() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string nome = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : nome) {
            if (c == '/') c = '_';
        }
        pasta_ = (std::filesystem::temp_directory_path() /
                  ("dados_" + nome + "_" + std::to_string(getpid())))
                     .string();
        std::filesystem::remove_all(pasta_);
        std::filesystem::create_directories(pasta_ + "/perfil");
        std::filesystem::create_directories(pasta_ + "/loja");
        sistema.definirPastaPerfil(pasta_ + "/perfil");
    }
    ~BaseTeste() override {
        camada_.reset();
        std::error_code erro;
        std::filesystem::remove_all(pasta_, erro);
    }

    // The layer under test, made on first use (after the test has set up the platform).
    dados::Camada_BaseDados& camada() {
        if (!camada_) {
            camada_ = std::make_unique<dados::Camada_BaseDados>(
                dados::DependenciasCamada{sistema, caixa, motor, pasta_ + "/sistema", ""});
        }
        return *camada_;
    }
    void liberarCamada() { camada_.reset(); }

    const std::string& pasta() const { return pasta_; }
    std::string perfil() const { return pasta_ + "/perfil"; }

    // A database file with TABELA_PRO (CODIGO, NCM, CCLASSTRIB, DESCRICAO, DATA_ATUALIZADO)
    // holding a few products, and TABELA_CONFIG as asked.
    std::string criarBanco(const std::string& caminho, Config config = Config::Local,
                           const std::string& versao = "'11.2.0.2'",
                           const std::string& minhaUn = "3", const std::string& senha = kSenha,
                           const std::string& conexao = kConexaoServidor) {
        motor::DBEngine outro;
        std::unique_ptr<motor::Database> db = outro.CreateDatabase(caminho, senha);
        db->Execute(
            "CREATE TABLE TABELA_PRO (CODIGO TEXT(10) CONSTRAINT PK PRIMARY KEY, NCM TEXT(8), "
            "CCLASSTRIB TEXT(6), DESCRICAO TEXT(50), DATA_ATUALIZADO DATETIME)");
        db->Execute("CREATE UNIQUE INDEX IX_NCM_DESC ON TABELA_PRO (NCM, DESCRICAO)");
        for (const char* linha : {"('1', '04051000', '000000', 'MANTEIGA')",
                                  "('2', '04051000', '200003', 'MANTEIGA SEM SAL')",
                                  "('3', '07041000', '000000', 'COUVE-FLOR EMB')"}) {
            db->Execute(std::string("INSERT INTO TABELA_PRO (CODIGO, NCM, CCLASSTRIB, DESCRICAO) "
                                    "VALUES ") +
                        linha);
        }
        if (config == Config::Local) {
            db->Execute("CREATE TABLE TABELA_CONFIG (VERSAO TEXT(20), MINHA_UN INTEGER)");
            if (!versao.empty()) {
                db->Execute("INSERT INTO TABELA_CONFIG (VERSAO, MINHA_UN) VALUES (" + versao +
                            ", " + minhaUn + ")");
            }
        } else if (config != Config::Ausente) {
            auto link = db->CreateTableDef("TABELA_CONFIG", 0, "TABELA_CONFIG", conexao);
            if (config == Config::VinculadaComCampos) {
                link->Fields().Append(link->CreateField("VERSAO", motor::TipoCampo::Texto, 20));
                link->Fields().Append(link->CreateField("MINHA_UN", motor::TipoCampo::Inteiro));
            }
            db->TableDefs().Append(std::move(link));
        }
        db->Close();
        return caminho;
    }

    // Makes loja/Talvo.mdb and opens it in place through the layer (no private copy).
    void abrirBanco(Config config) {
        std::string local = criarBanco(pasta_ + "/loja/Talvo.mdb", config);
        camada().BASE_Definir(local, kSenha, false, false, false, false, false, false);
    }

    os::SistemaControlado sistema;
    ui::CaixaMensagemRoteirizada caixa;
    motor::DBEngine motor;

  private:
    std::string pasta_;
    std::unique_ptr<dados::Camada_BaseDados> camada_;
};

}  // namespace testes_dados
