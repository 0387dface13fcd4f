// ApoioBench: the model database, the headless step, child processes and series.
#include "bench/updater/ApoioBench.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "base/Erro.h"
#include "data/CamadaDados.h"
#include "platform/os/SistemaControlado.h"
#include "tools/demo/BancoTalvo.h"
#include "tools/demo/GeradorProdutos.h"
#include "updater/Converte.h"
#include "updater/JanelaHeadless.h"

// Carries the updater benchmarks from the command line to the exit status. principal either hands
// its arguments to a child step or calls the measuring callback for each size, without and with
// the NCM index, in a temporary folder. rodarProcesso starts this same executable again with a
// step name first; passoFilho turns such names into work and prints the figures as text, which the
// parent reads back through a pipe. A process per step makes the peak memory that of the step
// alone.
extern char** environ;

namespace bench {

namespace fs = std::filesystem;

// A generated base doubled by INSERT ... SELECT, each copy's keys given one more letter, so that
// the mix of NCMs, codes and words stays the demo's and every key fits CODIGO.
long criarModelo(const std::string& caminho, int quantidade, bool indiceNcm) {
    // Finds how often the base can be doubled while it keeps at least 1000 rows; below 2000 there
    // is no doubling. For 100000 it stops at 6, as 100000 >> 6 is 1562 and >> 7 is 781.
    int dobras = 0;
    while ((quantidade >> (dobras + 1)) >= 1000) ++dobras;
    // Rounds up, so the model is not smaller than asked: 100000 gives a base of 1563 and 1563 << 6
    // = 100032 rows. Callers should use the returned count, not the requested one.
    const int base = (quantidade + (1 << dobras) - 1) >> dobras;
    motor::DBEngine motor;
    demo::OpcoesBanco opcoes;
    opcoes.indiceNcm = indiceNcm;
    auto banco = demo::criarBancoTalvo(motor, caminho, std::string(";pwd=") + SenhaModelo, opcoes);
    demo::inserirProdutos(*banco, demo::gerarProdutos(base, PASTA_DADOS_DEMO));
    for (int d = 0; d < dobras; ++d)
        banco->Execute(
            "INSERT INTO TABELA_PRO (CODIGO, NCM, CCLASSTRIB, DESCRICAO) SELECT CODIGO & '" +
            std::string(1, static_cast<char>('A' + d)) +
            "', NCM, CCLASSTRIB, DESCRICAO FROM TABELA_PRO");
    banco->Close();
    return static_cast<long>(base) << dobras;
}

// The total is the number that opens the last line: "1250 itens" gives 1250, as atol stops at the
// first other character. Without a line break the whole message is parsed, since npos + 1 is 0.
long totalDaMensagem(const std::string& mensagem) {
    if (mensagem.find("finalizada.") == std::string::npos)
        throw std::runtime_error("a execução não terminou: " + mensagem);
    return std::atol(mensagem.substr(mensagem.rfind('\n') + 1).c_str());
}

// Runs the window's own event methods without a screen. `pasta` serves as both the current and the
// profile folder, and the password is the one criarModelo gave the database.
Medida passoConverte(const std::string& passo, const fs::path& pasta) {
    os::SistemaControlado sistema;
    sistema.definirPastaAtual(pasta.string());
    sistema.definirPastaPerfil(pasta.string());
    sistema.definirVariavelAmbiente("TALVO_SENHA", SenhaModelo);
    motor::DBEngine motor;
    atualizador::JanelaHeadless h;
    Medida m;
    {
        // The window works on `h`, `sistema` and `motor`, so the inner block ends its life before
        // theirs.
        atualizador::Converte janela(h.controles(), sistema, motor);
        janela.Form_Load();
        // Activation runs for each step, after Form_Load, but its time is reported only for
        // "partida"; the other steps time just their click.
        const double partida = segundos([&] { janela.Form_Activate(); });
        if (passo == "partida") {
            m.segundos = partida;
            for (int i = 0; i < h.lstTabelas.quantidade(); ++i)
                m.quantidade += h.lstTabelas.marcada(i);
        } else {
            h.mnu_Marcar_Todos.escolher();
            if (passo == "atualizacao") {
                // The answer is set before the click, which runs to its end with nobody there to
                // reply.
                h.caixa.responder(ui::Resposta::Sim);
                m.segundos = segundos([&] { janela.cmdAtualizar_Click(); });
            } else {
                m.segundos = segundos([&] { janela.cmdConsultar_Click(); });
            }
            m.quantidade = totalDaMensagem(h.caixa.mostradas().back().texto);
        }
        // The data layer is released while the window and the engine still exist.
        dados::LiberarCamadaDados();
    }
    return m;
}

Resultado rodarProcesso(const std::vector<std::string>& argumentos) {
    int saida[2];
    if (pipe(saida) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    // The child's standard output becomes the pipe, so what a step prints is what the parent
    // reads.
    posix_spawn_file_actions_adddup2(&acoes, saida[1], 1);
    posix_spawn_file_actions_addclose(&acoes, saida[0]);
    std::vector<std::string> args = argumentos;
    args.insert(args.begin(), fs::read_symlink("/proc/self/exe").string());
    std::vector<char*> argv;
    // argv points into the strings of `args`, which must not change from here until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &acoes, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("posix_spawn");
    posix_spawn_file_actions_destroy(&acoes);
    // The parent must close its own write end, or read would never see the end of the data.
    // Reading to that end before wait4 also keeps a child with much output from blocking on a full
    // pipe.
    close(saida[1]);
    std::string texto;
    char buffer[256];
    ssize_t lidos = 0;
    while ((lidos = read(saida[0], buffer, sizeof buffer)) > 0)
        texto.append(buffer, static_cast<size_t>(lidos));
    close(saida[0]);
    int estado = 0;
    rusage uso{};
    // wait4 returns the usage of this one child, where getrusage would mix in the other children.
    wait4(pid, &estado, 0, &uso);
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        throw std::runtime_error("o passo " + argumentos[0] + " falhou: " + texto);
    Resultado r;
    std::istringstream linha(texto);
    // Mirrors the format of imprimirPasso. The "modelo" step prints a single number, so its row
    // count lands in `segundos`.
    linha >> r.medida.segundos >> r.medida.quantidade;
    // Linux gives ru_maxrss in KB: 51200 becomes 50 MB.
    r.memoriaMb = static_cast<double>(uso.ru_maxrss) / 1024.0;
    return r;
}

int imprimirPasso(const Medida& m) {
    std::printf("%.6f %ld\n", m.segundos, m.quantidade);
    return 0;
}

// a[0] is the step and a[1] its path. An unknown name gives nullopt instead of an error, so a
// caller can tell that the step is not one of these.
std::optional<int> passoFilho(const std::vector<std::string>& a) {
    const std::string& passo = a[0];
    if (passo == "modelo") {
        std::printf("%ld\n", criarModelo(a[1], std::stoi(a[2]), a[3] == "1"));
        return 0;
    }
    if (passo == "partida" || passo == "consulta" || passo == "atualizacao")
        return imprimirPasso(passoConverte(passo, a[1]));
    const bool comIndice = a.size() > 2 && a[2] == "1";
    if (passo == "bruto-partida")
        return imprimirPasso(
            partidaBruta(a[1], a.size() > 2 ? std::optional<std::string>(a[2]) : std::nullopt));
    if (passo == "bruto-consulta") return imprimirPasso(consultaBruta(a[1], comIndice));
    if (passo == "bruto-varredura") return imprimirPasso(varreduraBruta(a[1]));
    // floor drops the time of day, leaving a whole date: 46374.75 becomes 46374.
    if (passo == "bruto-atualizacao")
        return imprimirPasso(
            atualizacaoBruta(a[1], comIndice, std::floor(os::SistemaControlado().agora().dias)));
    return std::nullopt;
}

int principal(const std::vector<std::string>& args, const std::string& nome, int rodadasPadrao,
              const PassoFilho& filho, const Medir& medir) {
    try {
        if (!args.empty() && !std::isdigit(static_cast<unsigned char>(args[0][0])) &&
            args[0] != "-r")
            return filho(args);
        int rodadas = rodadasPadrao;
        std::vector<int> tamanhos;
        for (size_t i = 0; i < args.size(); ++i) {
            // "-r 0" still means one round. A "-r" with no value after it falls to the other
            // branch, where stoi throws and the run ends with status 1.
            if (args[i] == "-r" && i + 1 < args.size())
                rodadas = std::max(1, std::stoi(args[++i]));
            else
                tamanhos.push_back(std::stoi(args[i]));
        }
        if (tamanhos.empty()) tamanhos = {10000, 100000, 1000000};
        std::string modelo = (fs::temp_directory_path() / (nome + "-XXXXXX")).string();
        // mkdtemp replaces the X's in place, so `raiz` must be taken from `modelo` after this
        // call.
        if (!mkdtemp(modelo.data())) return 1;
        const fs::path raiz = modelo;
        // medir stands on the left of &&, so the remaining cases still run after one returns
        // false; a single false makes the exit status 1.
        bool coerente = true;
        try {
            for (int n : tamanhos)
                for (bool comIndice : {false, true})
                    coerente = medir(n, comIndice, rodadas, raiz) && coerente;
        } catch (...) {
            // The folder is removed on failure too, before the outer handlers print the error.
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

double Serie::minimo() const {
    return *std::min_element(valores.begin(), valores.end());
}

// Needs at least one value. An even count gives the mean of the middle two: 1, 2, 4, 9 gives 3.
double Serie::mediana() const {
    std::vector<double> v = valores;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Pads to 24 columns by counting characters, not bytes: UTF-8 continuation bytes (10xxxxxx) are
// skipped. "razão" is 6 bytes but 5 columns, so it gets 19 spaces; a longer name is left whole.
std::string coluna(const std::string& nome) {
    size_t largura = 0;
    for (unsigned char c : nome) largura += (c & 0xC0) != 0x80;
    return nome + std::string(largura < 24 ? 24 - largura : 0, ' ');
}

}  // namespace bench
