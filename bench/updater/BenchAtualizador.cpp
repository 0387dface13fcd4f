// bench_atualizador: the window's start-up, query run and update run (every rule checked, about
// half of the products needing a change) through Converte and the headless toolkit, beside raw
// SQLite lower bounds on the same data with the same durability (LimitesSqlite.h), at each
// size asked for, with and without an index on NCM. Every step runs in a process of its own
// (the model too, so that the start-up opens a file it did not make, password check included),
// the tool's and the raw step alternate in rounds on fresh copies of one model, and the memory
// peak is the step process's. Prints the minimum and median of each figure and the ratio of
// the medians; fails when the tool and its bound disagree on what they found or changed.
//
//   bench_atualizador [-r RODADAS] [produtos ...]   (default: 3 rounds, 10000 100000 1000000)
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/updater/LimitesSqlite.h"
#include "data/CamadaDados.h"
#include "platform/os/SistemaControlado.h"
#include "tests/updater/JanelaHeadless.h"
#include "tools/demo/BancoTalvo.h"
#include "tools/demo/GeradorProdutos.h"
#include "updater/Converte.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr const char* Senha = "BENCHSEN";

template <typename F>
double segundos(F&& f) {
    const auto inicio = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

// A database of about `quantidade` demo products: a generated base doubled by INSERT ... SELECT,
// each copy's keys given one more letter, so that the mix of NCMs, codes and words stays the
// demo's and every key fits CODIGO.
long criarModelo(const std::string& caminho, int quantidade, bool indiceNcm) {
    int dobras = 0;
    while ((quantidade >> (dobras + 1)) >= 1000) ++dobras;
    const int base = (quantidade + (1 << dobras) - 1) >> dobras;
    motor::DBEngine motor;
    demo::OpcoesBanco opcoes;
    opcoes.indiceNcm = indiceNcm;
    auto banco = demo::criarBancoTalvo(motor, caminho, std::string(";pwd=") + Senha, opcoes);
    demo::inserirProdutos(*banco, demo::gerarProdutos(base, PASTA_DADOS_DEMO));
    for (int d = 0; d < dobras; ++d)
        banco->Execute(
            "INSERT INTO TABELA_PRO (CODIGO, NCM, CCLASSTRIB, DESCRICAO) SELECT CODIGO & '" +
            std::string(1, static_cast<char>('A' + d)) +
            "', NCM, CCLASSTRIB, DESCRICAO FROM TABELA_PRO");
    banco->Close();
    return static_cast<long>(base) << dobras;
}

// The leading number of the final message's last line ("12 produtos foram alterados."; 0 for
// "Nenhum ...").
long totalDaMensagem(const std::string& mensagem) {
    return std::atol(mensagem.substr(mensagem.rfind('\n') + 1).c_str());
}

// One step of the tool in the folder holding Talvo.mdb: "partida", "consulta" or "atualizacao".
bench::Medida passoConverte(const std::string& passo, const fs::path& pasta) {
    os::SistemaControlado sistema;
    sistema.definirPastaAtual(pasta.string());
    sistema.definirPastaPerfil(pasta.string());
    sistema.definirVariavelAmbiente("TALVO_SENHA", Senha);
    motor::DBEngine motor;
    atualizador::JanelaHeadless h;
    bench::Medida m;
    {
        atualizador::Converte janela(h.controles(), sistema, motor);
        janela.Form_Load();
        const double partida = segundos([&] { janela.Form_Activate(); });
        if (passo == "partida") {
            m.segundos = partida;
            for (int i = 0; i < h.lstTabelas.quantidade(); ++i)
                m.quantidade += h.lstTabelas.marcada(i);
        } else {
            h.mnu_Marcar_Todos.escolher();
            if (passo == "atualizacao") {
                h.caixa.responder(ui::Resposta::Sim);
                m.segundos = segundos([&] { janela.cmdAtualizar_Click(); });
            } else {
                m.segundos = segundos([&] { janela.cmdConsultar_Click(); });
            }
            m.quantidade = totalDaMensagem(h.caixa.mostradas().back().texto);
        }
        dados::LiberarCamadaDados();
    }
    return m;
}

// A step of this program in a process of its own: its figures and its memory peak (MB).
struct Resultado {
    bench::Medida medida;
    double memoriaMb = 0;
};

Resultado rodarProcesso(const std::vector<std::string>& argumentos) {
    int saida[2];
    if (pipe(saida) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, saida[1], 1);
    posix_spawn_file_actions_addclose(&acoes, saida[0]);
    std::vector<std::string> args = argumentos;
    args.insert(args.begin(), fs::read_symlink("/proc/self/exe").string());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &acoes, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("posix_spawn");
    posix_spawn_file_actions_destroy(&acoes);
    close(saida[1]);
    std::string texto;
    char buffer[256];
    ssize_t lidos = 0;
    while ((lidos = read(saida[0], buffer, sizeof buffer)) > 0)
        texto.append(buffer, static_cast<size_t>(lidos));
    close(saida[0]);
    int estado = 0;
    rusage uso{};
    wait4(pid, &estado, 0, &uso);
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        throw std::runtime_error("o passo " + argumentos[0] + " falhou: " + texto);
    Resultado r;
    std::istringstream linha(texto);
    linha >> r.medida.segundos >> r.medida.quantidade;
    r.memoriaMb = static_cast<double>(uso.ru_maxrss) / 1024.0;
    return r;
}

// What a child step prints for its parent.
int imprimirPasso(const bench::Medida& m) {
    std::printf("%.6f %ld\n", m.segundos, m.quantidade);
    return 0;
}

int passoFilho(const std::vector<std::string>& a) {
    const std::string& passo = a[0];
    if (passo == "modelo") {
        std::printf("%ld\n", criarModelo(a[1], std::stoi(a[2]), a[3] == "1"));
        return 0;
    }
    if (passo == "partida" || passo == "consulta" || passo == "atualizacao")
        return imprimirPasso(passoConverte(passo, a[1]));
    const bool comIndice = a.size() > 2 && a[2] == "1";
    if (passo == "bruto-partida")
        return imprimirPasso(bench::partidaBruta(
            a[1], a.size() > 2 ? std::optional<std::string>(a[2]) : std::nullopt));
    if (passo == "bruto-consulta") return imprimirPasso(bench::consultaBruta(a[1], comIndice));
    if (passo == "bruto-atualizacao")
        return imprimirPasso(bench::atualizacaoBruta(
            a[1], comIndice, std::floor(os::SistemaControlado().agora().dias)));
    throw std::runtime_error("passo desconhecido: " + passo);
}

struct Serie {
    std::vector<double> valores;
    double minimo() const { return *std::min_element(valores.begin(), valores.end()); }
    double mediana() const {
        std::vector<double> v = valores;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }
};

// `nome` padded to 24 columns (its accented letters take two bytes each).
std::string coluna(const std::string& nome) {
    size_t largura = 0;
    for (unsigned char c : nome) largura += (c & 0xC0) != 0x80;
    return nome + std::string(largura < 24 ? 24 - largura : 0, ' ');
}

void linha(const std::string& nome, const Serie& ferramenta, const Serie& bruto) {
    std::printf("  %s %9.3f %9.3f   %9.3f %9.3f   %6.2f\n", coluna(nome).c_str(),
                ferramenta.minimo(), ferramenta.mediana(), bruto.minimo(), bruto.mediana(),
                ferramenta.mediana() / bruto.mediana());
}

// One size with or without the NCM index: the model once, then the rounds.
bool medir(int pedidos, bool comIndice, int rodadas, const fs::path& raiz) {
    const std::string sufixo = std::to_string(pedidos) + (comIndice ? "-indice" : "");
    const fs::path modelo = raiz / ("modelo-" + sufixo + ".mdb");
    const long produtos = static_cast<long>(
        rodarProcesso({"modelo", modelo.string(), std::to_string(pedidos), comIndice ? "1" : "0"})
            .medida.segundos);
    const fs::path pasta = raiz / ("converte-" + sufixo);
    const fs::path bruto = raiz / ("bruto-" + sufixo + ".mdb");
    fs::create_directories(pasta);
    auto copiar = [&] {
        fs::copy_file(modelo, pasta / "Talvo.mdb", fs::copy_options::overwrite_existing);
        fs::copy_file(modelo, bruto, fs::copy_options::overwrite_existing);
    };
    const std::string indice = comIndice ? "1" : "0";
    Serie partida, partidaSql, partidaSenha, consulta, consultaSql, atualizacao, atualizacaoSql,
        updatesSql, updates;
    double memoria = 0, memoriaSql = 0;
    bool coerente = true;
    auto conferir = [&](const char* oQue, const Resultado& a, const Resultado& b) {
        if (a.medida.quantidade == b.medida.quantidade) return;
        std::fprintf(stderr, "%s: a ferramenta deu %ld, o SQLite %ld\n", oQue, a.medida.quantidade,
                     b.medida.quantidade);
        coerente = false;
    };
    for (int r = 0; r < rodadas; ++r) {
        copiar();
        // The tool's step and its bounds, in an order that turns with the round, so that the
        // disk's drift falls on all alike. The memory figures are the tool's and the first
        // bound's.
        auto juntos = [&](std::vector<std::vector<std::string>> passos) {
            std::vector<Resultado> feitos(passos.size());
            for (size_t k = 0; k < passos.size(); ++k) {
                const size_t i = (k + static_cast<size_t>(r)) % passos.size();
                feitos[i] = rodarProcesso(passos[i]);
            }
            memoria = std::max(memoria, feitos[0].memoriaMb);
            memoriaSql = std::max(memoriaSql, feitos[1].memoriaMb);
            return feitos;
        };
        auto par = [&](std::vector<std::string> ferramenta, std::vector<std::string> sql) {
            auto feitos = juntos({std::move(ferramenta), std::move(sql)});
            return std::pair{feitos[0], feitos[1]};
        };
        const auto partidas = juntos({{"partida", pasta.string()},
                                      {"bruto-partida", bruto.string()},
                                      {"bruto-partida", bruto.string(), Senha}});
        conferir("regras pré-marcadas", partidas[0], partidas[1]);
        conferir("regras pré-marcadas (com a senha)", partidas[0], partidas[2]);
        partida.valores.push_back(partidas[0].medida.segundos);
        partidaSql.valores.push_back(partidas[1].medida.segundos);
        partidaSenha.valores.push_back(partidas[2].medida.segundos);
        auto [c, cs] =
            par({"consulta", pasta.string()}, {"bruto-consulta", bruto.string(), indice});
        conferir("produtos localizados", c, cs);
        consulta.valores.push_back(c.medida.segundos);
        consultaSql.valores.push_back(cs.medida.segundos);
        auto [a, as] =
            par({"atualizacao", pasta.string()}, {"bruto-atualizacao", bruto.string(), indice});
        conferir("produtos alterados", a, as);
        atualizacao.valores.push_back(a.medida.segundos);
        atualizacaoSql.valores.push_back(as.medida.segundos);
        updatesSql.valores.push_back(as.medida.segundos - cs.medida.segundos);
        updates.valores.push_back(a.medida.segundos - c.medida.segundos);
    }
    std::printf("\n%ld produtos, %s índice em NCM, %d rodada(s); segundos\n", produtos,
                comIndice ? "com" : "sem", rodadas);
    std::printf("  %s %9s %9s   %9s %9s   %6s\n", coluna("").c_str(), "mín", "mediana", "SQLite",
                "mediana", "razão");
    linha("partida", partida, partidaSql);
    linha("  limite com a senha", partida, partidaSenha);
    linha("consulta", consulta, consultaSql);
    linha("atualização", atualizacao, atualizacaoSql);
    linha("  consultas das regras", consulta, consultaSql);
    linha("  UPDATEs", updates, updatesSql);
    std::printf("  %s %9.1f MB            %9.1f MB\n", coluna("pico de memória").c_str(), memoria,
                memoriaSql);
    std::printf(
        "  (consultas das regras: a consulta; UPDATEs: a atualização menos a consulta, nos dois "
        "lados;\n   limite com a senha: a consulta agrupada mais a verificação da senha do arquivo "
        "contra o hash\n   guardado, com o mesmo crypto_pwhash_str_verify que a abertura faz)\n");
    return coerente;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (!args.empty() && !std::isdigit(static_cast<unsigned char>(args[0][0])) &&
            args[0] != "-r")
            return passoFilho(args);
        int rodadas = 3;
        std::vector<int> tamanhos;
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "-r" && i + 1 < args.size())
                rodadas = std::max(1, std::stoi(args[++i]));
            else
                tamanhos.push_back(std::stoi(args[i]));
        }
        if (tamanhos.empty()) tamanhos = {10000, 100000, 1000000};
        std::string modelo = (fs::temp_directory_path() / "bench-atualizador-XXXXXX").string();
        if (!mkdtemp(modelo.data())) return 1;
        const fs::path raiz = modelo;
        bool coerente = true;
        try {
            for (int n : tamanhos)
                for (bool comIndice : {false, true})
                    coerente = medir(n, comIndice, rodadas, raiz) && coerente;
        } catch (...) {
            fs::remove_all(raiz);
            throw;
        }
        fs::remove_all(raiz);
        return coerente ? 0 : 1;
    } catch (const base::Erro& e) {
        std::fprintf(stderr, "Erro %d - %s\n", e.numero(), e.descricao().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
