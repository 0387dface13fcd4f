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
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/updater/ApoioBench.h"

namespace {

namespace fs = std::filesystem;
using bench::coluna;
using bench::Resultado;
using bench::rodarProcesso;
using bench::Serie;
constexpr const char* Senha = bench::SenhaModelo;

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
    Serie partida, partidaSql, partidaSenha, consulta, consultaSql, varredura, atualizacao,
        atualizacaoSql,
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
        const auto consultas = juntos({{"consulta", pasta.string()},
                                       {"bruto-consulta", bruto.string(), indice},
                                       {"bruto-varredura", bruto.string()}});
        const Resultado& c = consultas[0];
        const Resultado& cs = consultas[1];
        conferir("produtos localizados", c, cs);
        consulta.valores.push_back(c.medida.segundos);
        consultaSql.valores.push_back(cs.medida.segundos);
        varredura.valores.push_back(consultas[2].medida.segundos);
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
    linha("  uma varredura", consulta, varredura);
    linha("atualização", atualizacao, atualizacaoSql);
    linha("  consultas das regras", consulta, consultaSql);
    linha("  UPDATEs", updates, updatesSql);
    std::printf("  %s %9.1f MB            %9.1f MB\n", coluna("pico de memória").c_str(), memoria,
                memoriaSql);
    std::printf(
        "  (consultas das regras: a consulta; UPDATEs: a atualização menos a consulta, nos dois "
        "lados;\n   uma varredura: uma leitura de CODIGO, NCM e CCLASSTRIB de todos os produtos;"
        "\n   limite com a senha: a consulta agrupada mais a verificação da senha do arquivo "
        "contra o hash\n   guardado, com o mesmo crypto_pwhash_str_verify que a abertura faz)\n");
    return coerente;
}

int passoFilho(const std::vector<std::string>& a) {
    if (const auto estado = bench::passoFilho(a)) return *estado;
    throw std::runtime_error("passo desconhecido: " + a[0]);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::principal({argv + 1, argv + argc}, "bench-atualizador", 3, passoFilho, medir);
}
