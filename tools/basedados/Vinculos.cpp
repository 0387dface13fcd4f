// Linking server tables into a database file, and the shared file of a server installation.
#include "tools/basedados/Vinculos.h"

#include <filesystem>
#include <ostream>
#include <random>

#include "base/Erro.h"
#include "base/Texto.h"
#include "common/Csv.h"
#include "platform/engine/TableDef.h"
#include "platform/engine/apoio/Erros.h"
#include "platform/engine/odbc/Servidores.h"
#include "platform/engine/odbc/TextoConexao.h"

namespace basedados {

namespace {

// A link keeps the user and password of its connect text.
constexpr int32_t kGuardarSenha = 0x20000;

// Raises the console's own refusals as base::Erro, the type executar catches and prints with its
// number.
[[noreturn]] void falhar(int32_t numero, const std::string& texto) {
    throw base::Erro(numero, texto, "basedados");
}

// The names of the server's tables, as the server reports them.
std::vector<std::string> tabelasDoServidor(const std::string& conexao) {
    motor::odbc::Servidores servidores;
    // In SQL Server's sysobjects, xtype 'U' stands for user tables. The sorting also sets the
    // order in which links are made and listed when no names are given.
    motor::odbc::Resultado r = servidores.executar(
        conexao, "SELECT name FROM sysobjects WHERE xtype = 'U' ORDER BY name", 60);
    std::vector<std::string> nomes;
    // No result set counts as no tables: vincular then makes no links, or refuses the first name
    // it was asked for.
    if (r.primeiro() == nullptr) return nomes;
    for (const auto& linha : r.primeiro()->linhas)
        nomes.push_back(linha.at(0).texto(base::Regional::brasileiro()));
    return nomes;
}

}  // namespace

// The prefix is compared in upper case, so "odbc;" is accepted too. A password inside the text is
// refused even when none was set separately; with none set, the text goes back unchanged.
std::string conexaoComSenha(const std::string& texto, const std::optional<std::string>& senha) {
    if (base::UCase(base::Left(texto, 5)) != "ODBC;")
        falhar(3001,
               "O texto de conexão deve começar com ODBC; (por exemplo "
               "\"ODBC;DRIVER={SQL Server};SERVER=...;UID=...;DATABASE=...\").");
    if (motor::odbc::TemItemDeSenha(texto))
        falhar(3001,
               "A senha do servidor não vai na linha de comando, onde ficaria à vista: retire "
               "PWD= (ou PASSWORD=) do texto de conexão e ponha a senha em "
               "TALVO_SENHA_SERVIDOR.");
    if (!senha || senha->empty()) return texto;
    return motor::odbc::ComSenha(texto, *senha);
}

// Tries to open the file with a random password, such as "x" followed by 12 and 345. Success means
// that the file asks for none, SenhaInvalida that it has one. Other errors say nothing about the
// password and are passed on.
bool temSenha(motor::DBEngine& motor, const std::string& arquivo) {
    std::random_device acaso;
    const std::string outra = "x" + std::to_string(acaso()) + std::to_string(acaso());
    try {
        motor.OpenDatabase(arquivo, false, true, ";pwd=" + outra)->Close();
        return false;
    } catch (const base::Erro& e) {
        if (e.numero() == motor::erro::SenhaInvalida) return true;
        throw;
    }
}

// Works in three passes: find the tables on the server, look for local tables in the way, then
// change the file. A missing or conflicting table is thus refused before the first link is
// replaced.
void vincular(motor::Database& db, bool arquivoComSenha, const std::string& conexao,
              const std::vector<std::string>& nomes, std::ostream& saida) {
    if (!arquivoComSenha && motor::odbc::TemItemDeSenha(conexao))
        falhar(motor::erro::SenhaInvalida,
               "O arquivo não tem senha: a senha do servidor ficaria legível nele. Dê uma senha "
               "ao arquivo (TALVO_SENHA) antes de vincular.");
    const std::vector<std::string> servidor = tabelasDoServidor(conexao);
    std::vector<std::string> origens;
    for (const std::string& nome : nomes.empty() ? servidor : nomes) {
        std::string origem;
        for (const std::string& s : servidor)
            if (base::IguaisSemCaixa(s, nome)) origem = s;
        if (origem.empty())
            falhar(motor::erro::ObjetoNaoEncontrado,
                   "O servidor não tem a tabela '" + nome + "'; nada foi vinculado.");
        origens.push_back(origem);
    }
    for (const std::string& origem : origens) {
        const std::string nome = base::UCase(origem);
        for (const auto& t : db.TableDefs()) {
            if (!base::IguaisSemCaixa(t->Name(), nome)) continue;
            // An existing link may be replaced, but a local table holds data of its own and stops
            // the command.
            if (t->Connect().empty())
                falhar(motor::erro::TabelaJaExiste, "O arquivo tem uma tabela local '" + t->Name() +
                                                        "', que não é trocada por um vínculo.");
        }
    }
    for (const std::string& origem : origens) {
        const std::string nome = base::UCase(origem);
        bool existe = false;
        // The search finishes before anything is deleted, so the collection is not changed while
        // it is being walked.
        for (const auto& t : db.TableDefs())
            existe = existe || base::IguaisSemCaixa(t->Name(), nome);
        if (existe) db.TableDefs().Delete(nome);
        // The flag keeps the server's password inside the link, which is why a file without a
        // password was refused above.
        db.TableDefs().Append(db.CreateTableDef(nome, kGuardarSenha, origem, conexao));
        saida << comum::linhaCsv({"vinculo", comum::textoCsv(nome), comum::textoCsv(origem)})
              << "\n";
    }
}

void instalacaoServidor(motor::DBEngine& motor, const std::string& arquivo,
                        const std::optional<std::string>& senha, const std::string& conexao,
                        std::ostream& saida) {
    if (!senha || senha->empty())
        falhar(motor::erro::SenhaInvalida,
               "O arquivo compartilhado leva senha: defina TALVO_SENHA com a senha do Talvo.");
    // Stays outside the try: if creation fails because the file already exists, the handler below
    // must not run, or it would delete that file.
    auto db = motor.CreateDatabase(arquivo, ";pwd=" + *senha);
    try {
        vincular(*db, true, conexao, {}, saida);
        for (const char* exigida : {"TABELA_CONFIG", "TABELA_PRO"}) {
            bool achou = false;
            // An exact comparison is enough because vincular gives links upper-case names.
            for (const auto& t : db->TableDefs()) achou = achou || t->Name() == exigida;
            if (!achou)
                falhar(motor::erro::ObjetoNaoEncontrado,
                       std::string("O servidor não tem a tabela ") + exigida +
                           " do Talvo; o arquivo não foi criado.");
        }
        db->Close();
    } catch (...) {
        db->Close();
        // The database is closed and released before its file is removed. The error_code form of
        // remove does not throw, so the original failure is the one that reaches the user.
        db.reset();
        std::error_code ignorado;
        std::filesystem::remove(arquivo, ignorado);
        throw;
    }
}

}  // namespace basedados
