// bench_atualizador: the window's start-up and a full update run (every rule checked, about half
// of the products needing a change) through Converte and the headless toolkit, beside two lower
// bounds on raw SQLite with the same data and durability: one set-based UPDATE per rule, and a
// loop of prepared per-product UPDATEs.
//
//   bench_atualizador [products ...]   (default: 10000 100000)
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/updater/LimitesSqlite.h"
#include "data/CamadaDados.h"
#include "platform/os/SistemaControlado.h"
#include "tools/demo/BancoTalvo.h"
#include "tools/demo/GeradorProdutos.h"
#include "updater/Converte.h"
#include "updater/JanelaHeadless.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* Senha = ";pwd=BENCHSEN";

template <typename F>
double segundos(F&& f) {
    const auto inicio = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

// A database of about `quantidade` demo products: a generated base doubled by INSERT ... SELECT
// with new keys, so that the mix of NCMs, codes and words stays the demo's.
int criarModelo(const std::string& caminho, int quantidade) {
    int dobras = 0;
    while ((quantidade >> (dobras + 1)) >= 1000) ++dobras;
    const int base = (quantidade + (1 << dobras) - 1) >> dobras;
    motor::DBEngine motor;
    auto banco = demo::criarBancoTalvo(motor, caminho, Senha);
    demo::inserirProdutos(*banco, demo::gerarProdutos(base, PASTA_DADOS_DEMO));
    for (int d = 0; d < dobras; ++d)
        banco->Execute(
            "INSERT INTO TABELA_PRO (CODIGO, NCM, CCLASSTRIB, DESCRICAO) SELECT CODIGO & '-" +
            std::to_string(d) + "', NCM, CCLASSTRIB, DESCRICAO FROM TABELA_PRO");
    banco->Close();
    return base << dobras;
}

struct ResultadoConverte {
    double partida = 0;
    double atualizacao = 0;
    std::string mensagem;
};

ResultadoConverte medirConverte(const fs::path& pasta) {
    os::SistemaControlado sistema;
    sistema.definirPastaAtual(pasta.string());
    sistema.definirPastaPerfil(pasta.string());
    sistema.definirVariavelAmbiente("TALVO_SENHA", std::string(Senha).substr(5));
    motor::DBEngine motor;
    atualizador::JanelaHeadless h;
    ResultadoConverte r;
    {
        atualizador::Converte janela(h.controles(), sistema, motor);
        janela.Form_Load();
        r.partida = segundos([&] { janela.Form_Activate(); });
        h.mnu_Marcar_Todos.escolher();
        h.caixa.responder(ui::Resposta::Sim);
        r.atualizacao = segundos([&] { janela.cmdAtualizar_Click(); });
        r.mensagem = h.caixa.mostradas().back().texto;
        dados::LiberarCamadaDados();
    }
    return r;
}

void medir(int pedidos, const fs::path& raiz) {
    const fs::path modelo = raiz / ("modelo-" + std::to_string(pedidos) + ".mdb");
    const int produtos = criarModelo(modelo.string(), pedidos);
    auto copia = [&](const std::string& nome) {
        const fs::path pasta = raiz / (nome + "-" + std::to_string(pedidos));
        fs::create_directories(pasta);
        fs::copy_file(modelo, pasta / "Talvo.mdb", fs::copy_options::overwrite_existing);
        return pasta;
    };
    const double hoje = std::floor(os::SistemaControlado().agora().dias);

    const ResultadoConverte c = medirConverte(copia("converte"));
    long porRegra = 0, porProduto = 0;
    const fs::path pastaRegra = copia("regra"), pastaProduto = copia("produto");
    const double tRegra = segundos(
        [&] { porRegra = bench::atualizarPorRegra((pastaRegra / "Talvo.mdb").string(), hoje); });
    const double tProduto = segundos([&] {
        porProduto = bench::atualizarPorProduto((pastaProduto / "Talvo.mdb").string(), hoje);
    });

    std::printf("\n%d produtos\n", produtos);
    std::printf("  partida (Converte)                  %8.3f s   meta < 1 s\n", c.partida);
    std::printf("  atualização (Converte)              %8.3f s   %s\n", c.atualizacao,
                c.mensagem.substr(c.mensagem.rfind('\n') + 1).c_str());
    std::printf("  um UPDATE por regra (SQLite)        %8.3f s   %ld linhas\n", tRegra, porRegra);
    std::printf("  UPDATE preparado por produto (SQLite)%7.3f s   %ld linhas\n", tProduto,
                porProduto);
    std::printf("  razão Converte / por produto        %8.2f     meta <= 3\n",
                c.atualizacao / tProduto);
    std::printf("  razão Converte / por regra          %8.2f\n", c.atualizacao / tRegra);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> tamanhos;
    for (int i = 1; i < argc; ++i) tamanhos.push_back(std::atoi(argv[i]));
    if (tamanhos.empty()) tamanhos = {10000, 100000};
    std::string modelo = (fs::temp_directory_path() / "bench-atualizador-XXXXXX").string();
    if (!mkdtemp(modelo.data())) return 1;
    const fs::path raiz = modelo;
    try {
        for (int n : tamanhos) medir(n, raiz);
    } catch (const base::Erro& e) {
        std::fprintf(stderr, "Erro %d - %s\n", e.numero(), e.descricao().c_str());
        fs::remove_all(raiz);
        return 1;
    }
    fs::remove_all(raiz);
    return 0;
}
