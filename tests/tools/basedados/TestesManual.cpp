// The manual pages the package ships against what they describe: the console's page against its
// own help (synopsis, commands, options, settings, exit statuses), the program's page against the
// settings docs/configuracao.md lists.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "tools/basedados/Console.h"

namespace basedados {
namespace {

// An item of a list: its name (a command's usage, an option, a setting, a status) and its text.
struct Item {
    std::string nome, texto;
};
using Secoes = std::map<std::string, std::vector<Item>>;

std::string espacosSimples(const std::string& texto) {
    std::string r = std::regex_replace(texto, std::regex("\\s+"), " ");
    if (!r.empty() && r.front() == ' ') r.erase(0, 1);
    if (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
}

// The words of a roff line as man shows them: font changes dropped, "\-" a hyphen; a font macro's
// arguments joined (with blanks for .B and .I, without for the alternating ones).
std::string textoRoff(const std::string& linha) {
    std::string texto = linha;
    if (!texto.empty() && texto[0] == '.') {
        const auto espaco = texto.find(' ');
        const std::string macro =
            texto.substr(1, espaco == std::string::npos ? espaco : espaco - 1);
        const std::string resto = espaco == std::string::npos ? "" : texto.substr(espaco + 1);
        std::vector<std::string> argumentos;
        std::smatch m;
        for (auto i = resto.cbegin();
             std::regex_search(i, resto.cend(), m, std::regex("\"([^\"]*)\"|(\\S+)"));
             i = m.suffix().first)
            argumentos.push_back(m[1].matched ? m[1].str() : m[2].str());
        const std::string juncao = macro == "B" || macro == "I" || macro == "SH" ? " " : "";
        const std::set<std::string> fontes = {"B", "I", "BR", "RB", "BI", "IB", "IR", "RI", "SH"};
        texto.clear();
        if (fontes.count(macro))
            for (size_t i = 0; i < argumentos.size(); ++i)
                texto += (i ? juncao : "") + argumentos[i];
    }
    texto = std::regex_replace(texto, std::regex("\\\\f[BIRP]|\\\\&"), "");
    return std::regex_replace(texto, std::regex("\\\\-"), "-");
}

std::string ler(const std::string& caminho) {
    std::ifstream arquivo(caminho);
    EXPECT_TRUE(arquivo) << caminho;
    std::ostringstream texto;
    texto << arquivo.rdbuf();
    return texto.str();
}

// A page's sections: the items of each .TP list, and the lines of the synopsis as one item each.
Secoes secoesDaPagina(const std::string& pagina) {
    Secoes secoes;
    std::string secao;
    std::istringstream linhas(ler(pagina));
    bool etiqueta = false;
    std::vector<Item>* itens = nullptr;
    for (std::string linha; std::getline(linhas, linha);) {
        if (linha.rfind(".SH ", 0) == 0) {
            secao = textoRoff(linha);
            itens = &secoes[secao];
            if (secao == "SINOPSE") itens->push_back({});
        } else if (!itens) {
            continue;
        } else if (linha == ".TP") {
            etiqueta = true;
        } else if (linha == ".PP") {
            itens = &secoes[secao + " (texto)"];
        } else if (linha == ".br") {
            itens->push_back({});
        } else if (etiqueta || secao == "SINOPSE") {
            if (etiqueta) itens->push_back({});
            itens->back().nome = espacosSimples(itens->back().nome + " " + textoRoff(linha));
            etiqueta = false;
        } else if (!itens->empty()) {
            itens->back().texto = espacosSimples(itens->back().texto + " " + textoRoff(linha));
        }
    }
    return secoes;
}

// The help's sections: "Título:" then "  item" lines, each followed by its text indented more;
// the usage lines as the synopsis.
Secoes secoesDaAjuda(const std::string& ajuda) {
    Secoes secoes;
    std::vector<Item>* itens = &secoes["SINOPSE"];
    std::istringstream linhas(ajuda);
    bool sinopse = true;
    for (std::string linha; std::getline(linhas, linha);) {
        sinopse = sinopse && (linha.rfind("Uso: ", 0) == 0 ||
                              (linha.rfind("     ", 0) == 0 && linha.rfind("      ", 0) != 0));
        if (sinopse) {
            itens->push_back({espacosSimples(linha.substr(5)), ""});
        } else if (!linha.empty() && linha.back() == ':' && linha[0] != ' ') {
            itens = &secoes[linha.substr(0, linha.size() - 1)];
        } else if (linha.rfind("      ", 0) == 0 && !itens->empty()) {
            itens->back().texto = espacosSimples(itens->back().texto + " " + linha);
        } else if (linha.rfind("  ", 0) == 0) {
            itens->push_back({espacosSimples(linha), ""});
        }
    }
    return secoes;
}

const std::string programa = "alterar-cclasstrib-basedados";

TEST(Manual, PaginaDoConsoleIgualASuaAjuda) {
    std::istringstream entrada;
    std::ostringstream saida, erros;
    ASSERT_EQ(executar({"--help"}, entrada, saida, erros, std::nullopt, std::nullopt,
                       Chamada{programa, false}),
              0);
    const Secoes ajuda = secoesDaAjuda(saida.str());
    const Secoes pagina = secoesDaPagina(PASTA_PACOTE "/alterar-cclasstrib-basedados.1");
    const std::map<std::string, std::string> correspondentes = {
        {"SINOPSE", "SINOPSE"},
        {"Comandos", "COMANDOS"},
        {"Opções", "OPÇÕES"},
        {"Ambiente", "AMBIENTE"},
        {"Status de saída", "STATUS DE SAÍDA"}};
    for (const auto& [daAjuda, daPagina] : correspondentes) {
        ASSERT_TRUE(ajuda.count(daAjuda)) << daAjuda;
        ASSERT_TRUE(pagina.count(daPagina)) << daPagina;
        const auto& itensAjuda = ajuda.at(daAjuda);
        const auto& itensPagina = pagina.at(daPagina);
        ASSERT_EQ(itensAjuda.size(), itensPagina.size()) << daPagina;
        for (size_t i = 0; i < itensAjuda.size(); ++i) {
            EXPECT_EQ(itensPagina[i].nome, itensAjuda[i].nome) << daPagina;
            // The page says what the help says, and may go on.
            EXPECT_EQ(itensPagina[i].texto.rfind(itensAjuda[i].texto, 0), 0u)
                << daPagina << ": " << itensPagina[i].texto
                << "\nna ajuda: " << itensAjuda[i].texto;
        }
    }
}

// The names in backticks of the first column of the settings table.
std::set<std::string> configuracoesDocumentadas() {
    std::set<std::string> nomes;
    std::istringstream linhas(ler(ARQUIVO_CONFIGURACAO));
    const std::regex nome("`([A-Z][A-Z0-9_]+)`");
    for (std::string linha; std::getline(linhas, linha);) {
        if (linha.rfind("| `", 0) != 0) continue;
        const std::string coluna = linha.substr(1, linha.find('|', 1) - 1);
        for (std::sregex_iterator i(coluna.begin(), coluna.end(), nome), fim; i != fim; ++i)
            nomes.insert((*i)[1]);
    }
    return nomes;
}

std::set<std::string> nomesDoAmbiente(const std::vector<Item>& itens) {
    std::set<std::string> nomes;
    const std::regex nome("[A-Z][A-Z0-9_]{2,}");
    for (const Item& item : itens)
        for (std::sregex_iterator i(item.nome.begin(), item.nome.end(), nome), fim; i != fim; ++i)
            nomes.insert(i->str());
    return nomes;
}

TEST(Manual, PaginasTrazemAsConfiguracoesDeConfiguracaoMd) {
    const std::set<std::string> documentadas = configuracoesDocumentadas();
    ASSERT_GE(documentadas.size(), 8u);
    const Secoes programa = secoesDaPagina(PASTA_PACOTE "/alterar-cclasstrib.1");
    ASSERT_TRUE(programa.count("AMBIENTE"));
    EXPECT_EQ(nomesDoAmbiente(programa.at("AMBIENTE")), documentadas);
    const Secoes console = secoesDaPagina(PASTA_PACOTE "/alterar-cclasstrib-basedados.1");
    for (const std::string& nome : nomesDoAmbiente(console.at("AMBIENTE")))
        EXPECT_TRUE(documentadas.count(nome)) << nome << " falta em docs/configuracao.md";
}

}  // namespace
}  // namespace basedados
