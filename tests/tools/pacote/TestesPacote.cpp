// The Debian package that scripts/empacotar.sh builds: its control fields, the files it holds,
// the desktop entry, the AppStream metainfo, the icons' sizes, the user's documents, and the
// verdicts of lintian (pedantic) and appstreamcli where they are installed. The package is read
// with dpkg-deb only, never installed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

const std::string metainfo = "br.com.alterar_cclasstrib.alterar_cclasstrib.metainfo.xml";

// The names of docs/ the package ships, as its build lists them.
std::vector<std::string> documentosUsuario() {
    std::vector<std::string> nomes;
    std::istringstream lista(DOCUMENTOS_USUARIO);
    for (std::string nome; lista >> nome;) nomes.push_back(nome);
    return nomes;
}

struct Saida {
    int status;
    std::string texto;
};

// Runs a shell command line made only of this test's own paths; stdout and stderr together.
Saida rodar(const std::string& comando) {
    Saida s{-1, {}};
    FILE* p = ::popen((comando + " 2>&1").c_str(), "r");
    if (!p) return s;
    std::array<char, 4096> bloco{};
    size_t n;
    while ((n = std::fread(bloco.data(), 1, bloco.size(), p)) > 0) s.texto.append(bloco.data(), n);
    const int r = ::pclose(p);
    s.status = WIFEXITED(r) ? WEXITSTATUS(r) : -1;
    return s;
}

std::string aspas(const std::string& texto) {
    return "'" + texto + "'";
}

// Reads the package the test run built (the construir_pacote fixture).
class Pacote : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(rodar("test -f " + aspas(deb)).status, 0) << deb << " não foi construído";
    }

    static std::string campo(const std::string& nome) {
        Saida s = rodar("dpkg-deb --field " + aspas(deb) + " " + nome);
        EXPECT_EQ(s.status, 0) << s.texto;
        while (!s.texto.empty() && s.texto.back() == '\n') s.texto.pop_back();
        return s.texto;
    }
    static std::string arquivo(const std::string& caminho) {
        const Saida s = rodar("dpkg-deb --fsys-tarfile " + aspas(deb) + " | tar -xOf - " +
                              aspas("." + caminho));
        EXPECT_EQ(s.status, 0) << caminho << ": " << s.texto;
        return s.texto;
    }

    static inline const std::string deb = PACOTE;
};

TEST_F(Pacote, CamposDeControle) {
    const std::map<std::string, std::string> exatos = {{"Package", "alterar-cclasstrib"},
                                                       {"Version", VERSAO_PROJETO},
                                                       {"Architecture", "amd64"},
                                                       {"Section", "misc"},
                                                       {"Priority", "optional"}};
    for (const auto& [nome, valor] : exatos) EXPECT_EQ(campo(nome), valor) << nome;
    const std::map<std::string, std::vector<std::string>> contem = {
        {"Depends",
         {"libqt6widgets6", "libqt6gui6", "libqt6core6", "libsqlite3-0", "libodbc2", "libsodium23",
          "libstdc++6"}},
        {"Recommends", {"tdsodbc", "odbc-postgresql", "qt6-translations-l10n"}},
        {"Maintainer", {"<", "@", ">"}},
        {"Description", {"cClassTrib", "NCM", "Talvo"}}};
    for (const auto& [nome, partes] : contem) {
        const std::string valor = campo(nome);
        for (const auto& parte : partes)
            EXPECT_NE(valor.find(parte), std::string::npos) << nome << ": " << valor;
    }
}

TEST_F(Pacote, ConteudoComProgramasAtalhoIconesEDocumentos) {
    const Saida s = rodar("dpkg-deb --contents " + aspas(deb));
    ASSERT_EQ(s.status, 0) << s.texto;
    // Each file as "mode path" (owner root:root); the rest of the line is size and date.
    std::map<std::string, std::string> modos;
    std::istringstream linhas(s.texto);
    for (std::string linha; std::getline(linhas, linha);) {
        std::istringstream partes(linha);
        std::string modo, dono, tamanho, dia, hora, caminho;
        partes >> modo >> dono >> tamanho >> dia >> hora >> caminho;
        EXPECT_EQ(dono, "root/root") << linha;
        modos[caminho] = modo;
    }
    std::vector<std::pair<std::string, std::string>> esperados = {
        {"./usr/bin/alterar-cclasstrib", "-rwxr-xr-x"},
        {"./usr/bin/alterar-cclasstrib-basedados", "-rwxr-xr-x"},
        {"./usr/share/applications/alterar-cclasstrib.desktop", "-rw-r--r--"},
        {"./usr/share/metainfo/" + metainfo, "-rw-r--r--"},
        {"./usr/share/doc/alterar-cclasstrib/copyright", "-rw-r--r--"},
        {"./usr/share/doc/alterar-cclasstrib/changelog.gz", "-rw-r--r--"},
        {"./usr/share/man/man1/alterar-cclasstrib.1.gz", "-rw-r--r--"},
        {"./usr/share/man/man1/alterar-cclasstrib-basedados.1.gz", "-rw-r--r--"}};
    for (const std::string& documento : documentosUsuario())
        esperados.emplace_back("./usr/share/doc/alterar-cclasstrib/" + documento, "-rw-r--r--");
    for (int lado : {16, 22, 24, 32, 48, 64, 128, 256})
        esperados.emplace_back("./usr/share/icons/hicolor/" + std::to_string(lado) + "x" +
                                   std::to_string(lado) + "/apps/alterar-cclasstrib.png",
                               "-rw-r--r--");
    for (const auto& [caminho, modo] : esperados) {
        ASSERT_TRUE(modos.count(caminho)) << caminho << " falta em\n" << s.texto;
        EXPECT_EQ(modos[caminho], modo) << caminho;
    }
    size_t arquivos = 0;
    for (const auto& [caminho, modo] : modos) arquivos += modo[0] == '-';
    EXPECT_EQ(arquivos, esperados.size()) << s.texto;  // nothing else: no build or test files
}

TEST_F(Pacote, AtalhoDaAreaDeTrabalhoEmPortugues) {
    std::istringstream texto(arquivo("/usr/share/applications/alterar-cclasstrib.desktop"));
    std::map<std::string, std::string> chaves;
    std::string linha;
    std::getline(texto, linha);
    EXPECT_EQ(linha, "[Desktop Entry]");
    while (std::getline(texto, linha)) {
        const auto igual = linha.find('=');
        if (igual != std::string::npos) chaves[linha.substr(0, igual)] = linha.substr(igual + 1);
    }
    EXPECT_EQ(chaves["Type"], "Application");
    EXPECT_EQ(chaves["Name"], "Alterar cClassTrib");
    EXPECT_EQ(chaves["Comment"],
              "Atualiza o cClassTrib dos produtos do Talvo a partir do NCM; pede o arquivo "
              "Talvo.mdb e a senha quando não os encontra");
    EXPECT_EQ(chaves["Exec"], "alterar-cclasstrib");
    // The window's class (X11) and application id (Wayland) name the entry.
    EXPECT_EQ(chaves["StartupWMClass"], "alterar-cclasstrib");
    EXPECT_EQ(chaves["Icon"], "alterar-cclasstrib");
    EXPECT_EQ(chaves["Terminal"], "false");
    EXPECT_NE((";" + chaves["Categories"]).find(";Office;"), std::string::npos)
        << chaves["Categories"];
}

TEST_F(Pacote, CadaIconeTemOTamanhoDaSuaPasta) {
    for (int lado : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string png = arquivo("/usr/share/icons/hicolor/" + std::to_string(lado) + "x" +
                                        std::to_string(lado) + "/apps/alterar-cclasstrib.png");
        ASSERT_GE(png.size(), 24u) << lado;
        EXPECT_EQ(png.substr(1, 3), "PNG") << lado;
        auto numero = [&](size_t i) {
            return (static_cast<unsigned char>(png[i]) << 24) |
                   (static_cast<unsigned char>(png[i + 1]) << 16) |
                   (static_cast<unsigned char>(png[i + 2]) << 8) |
                   static_cast<unsigned char>(png[i + 3]);
        };
        EXPECT_EQ(numero(16), static_cast<unsigned>(lado)) << "largura";
        EXPECT_EQ(numero(20), static_cast<unsigned>(lado)) << "altura";
    }
}

// The documents are docs/'s own, byte for byte.
TEST_F(Pacote, DocumentosDoUsuario) {
    ASSERT_FALSE(documentosUsuario().empty());
    for (const std::string& documento : documentosUsuario()) {
        std::ifstream fonte(std::string(PASTA_DOCS) + "/" + documento, std::ios::binary);
        std::ostringstream texto;
        texto << fonte.rdbuf();
        EXPECT_TRUE(arquivo("/usr/share/doc/alterar-cclasstrib/" + documento) == texto.str())
            << documento;
    }
}

// lintian, pedantic included, says nothing at all (root only adds its own notice).
TEST_F(Pacote, LintianNadaAponta) {
    if (rodar("command -v lintian").status != 0) GTEST_SKIP() << "lintian não está instalado";
    const Saida s = rodar("lintian --pedantic --fail-on error,warning,info,pedantic " + aspas(deb) +
                          " | grep -v 'running with root privileges'");
    EXPECT_EQ(s.texto, "");
}

TEST_F(Pacote, MetainfoValidaParaOAppStream) {
    if (rodar("command -v appstreamcli").status != 0)
        GTEST_SKIP() << "appstreamcli não está instalado";
    // The package's own file, unpacked into a folder of the shell's making that it removes.
    const Saida s = rodar("d=$(mktemp -d) && dpkg-deb -x " + aspas(deb) +
                          " \"$d\" && appstreamcli validate --no-net --pedantic --no-color "
                          "\"$d/usr/share/metainfo/" +
                          metainfo + "\"; r=$?; rm -rf \"$d\"; exit $r");
    EXPECT_EQ(s.status, 0) << s.texto;
    // No finding of any kind: a finding is a line "X: ..." (error, warning, info, pedantic).
    std::istringstream linhas(s.texto);
    for (std::string linha; std::getline(linhas, linha);)
        EXPECT_FALSE(linha.size() > 1 && linha[1] == ':') << s.texto;
    const std::string conteudo = arquivo("/usr/share/metainfo/" + metainfo);
    EXPECT_NE(conteudo.find("<launchable type=\"desktop-id\">alterar-cclasstrib.desktop<"),
              std::string::npos);
}

}  // namespace
