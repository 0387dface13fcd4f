// OrigemDiario: the database, workstation and user of a run.
#include "updater/OrigemDiario.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "base/Texto.h"
#include "platform/engine/odbc/TextoConexao.h"

namespace atualizador {

namespace {

std::string estacaoAtual() {
    std::array<char, 256> nome{};
    if (::gethostname(nome.data(), nome.size() - 1) != 0) return {};
    return nome.data();
}

std::string usuarioAtual() {
    if (const passwd* p = ::getpwuid(::geteuid()); p && p->pw_name) return p->pw_name;
    const char* usuario = std::getenv("USER");
    return usuario ? usuario : "";
}

OrigemDiario destaEstacao(base::DataSerial inicio) {
    OrigemDiario o;
    o.estacao = estacaoAtual();
    o.usuario = usuarioAtual();
    o.inicio = inicio;
    return o;
}

}  // namespace

OrigemDiario origemDoArquivo(const std::string& caminho, base::DataSerial inicio) {
    namespace fs = std::filesystem;
    OrigemDiario o = destaEstacao(inicio);
    std::error_code erro;
    fs::path absoluto = fs::weakly_canonical(fs::absolute(caminho, erro), erro);
    if (erro) absoluto = fs::path(caminho).lexically_normal();
    o.banco = absoluto.string();
    struct stat st {};
    if (::stat(caminho.c_str(), &st) == 0)
        o.arquivo = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    return o;
}

OrigemDiario origemDoServidor(const std::string& conexao, base::DataSerial inicio) {
    OrigemDiario o = destaEstacao(inicio);
    for (const char* chave : {"SERVER", "PORT", "DSN", "DATABASE"}) {
        for (const auto& item : motor::odbc::ItensConexao(conexao)) {
            if (base::UCase(base::Trim(item.chave)) != chave) continue;
            o.banco +=
                (o.banco.empty() ? "" : ";") + std::string(chave) + "=" + base::Trim(item.valor);
            break;
        }
    }
    return o;
}

bool mesmoBanco(const OrigemDiario& a, const OrigemDiario& b) {
    if (a.arquivo.empty() != b.arquivo.empty()) return false;  // a file and a server
    if (a.arquivo.empty()) return !a.banco.empty() && base::IguaisSemCaixa(a.banco, b.banco);
    return a.banco == b.banco || a.arquivo == b.arquivo;
}

std::string descricaoDaOrigem(const OrigemDiario& origem, const base::Regional& regional) {
    std::string texto = base::Valor(origem.inicio).texto(regional) + " na estação " +
                        (origem.estacao.empty() ? "(sem nome)" : origem.estacao);
    if (!origem.usuario.empty()) texto += " (usuário " + origem.usuario + ")";
    return texto;
}

}  // namespace atualizador
