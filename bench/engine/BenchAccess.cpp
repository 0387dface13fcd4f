// bench_access: an Access file opened through the engine (read once by libmdb and loaded into
// the private in-memory copy) beside the lower bound of libmdb alone reading every row of
// every table, in alternating blocks; then the conversion of each file into a database file of
// this engine, in rows per second. Prints min and median of the blocks and the ratio.
//
//   bench_access [BLOCOS [ABERTURAS_POR_BLOCO]] [ARQUIVO.mdb ...]   default 9 blocks of 20,
//   the shared test files
#include <glib.h>
// mdbtools.h wraps what it includes in extern "C": glib comes first, as C++.
#include <mdbtools.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Erro.h"
#include "platform/engine/DBEngine.h"

namespace {

using Relogio = std::chrono::steady_clock;

double segundosDesde(Relogio::time_point inicio) {
    return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

// libmdb alone: the file opened, the catalog, every user table's definition and rows.
long lerComLibmdb(const std::string& arquivo) {
    MdbHandle* mdb = mdb_open(arquivo.c_str(), MDB_NOFLAGS);
    if (mdb == nullptr) throw std::runtime_error("libmdb não abriu " + arquivo);
    long linhas = 0;
    mdb_read_catalog(mdb, MDB_TABLE);
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (e->object_type != MDB_TABLE || !mdb_is_user_table(e)) continue;
        MdbTableDef* t = mdb_read_table(e);
        mdb_read_columns(t);
        mdb_read_indices(t);
        mdb_rewind_table(t);
        while (mdb_fetch_row(t)) ++linhas;
        mdb_free_tabledef(t);
    }
    mdb_close(mdb);
    return linhas;
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int blocos = 9;
    int porBloco = 20;
    std::vector<std::string> arquivos;
    int numeros = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (!a.empty() && std::isdigit(static_cast<unsigned char>(a[0])) && numeros < 2)
            (numeros++ == 0 ? blocos : porBloco) = std::atoi(a.c_str());
        else
            arquivos.push_back(a);
    }
    if (arquivos.empty())
        for (const char* nome :
             {"testV1997.mdb", "testV2000.mdb", "indexTestV2000.mdb", "fixedNumericTestV2000.mdb"})
            arquivos.push_back(std::string(PASTA_DADOS_JET) + "/" + nome);
    try {
        motor::DBEngine motor;
        std::string pasta = (std::filesystem::temp_directory_path() / "bench_access").string();
        std::filesystem::remove_all(pasta);
        std::filesystem::create_directories(pasta);
        std::printf("%d blocos de %d aberturas; tempos por abertura em ms\n", blocos, porBloco);
        for (const std::string& origem : arquivos) {
            // The Access file is copied to a folder where its lock file can be made.
            std::string arquivo = pasta + "/" + std::filesystem::path(origem).filename().string();
            std::filesystem::copy_file(origem, arquivo);
            std::vector<double> abrir, limite;
            for (int b = 0; b < blocos; ++b) {
                auto inicio = Relogio::now();
                for (int i = 0; i < porBloco; ++i) motor.OpenDatabase(arquivo)->Close();
                abrir.push_back(segundosDesde(inicio) * 1000 / porBloco);
                inicio = Relogio::now();
                for (int i = 0; i < porBloco; ++i) lerComLibmdb(arquivo);
                limite.push_back(segundosDesde(inicio) * 1000 / porBloco);
            }
            std::vector<double> conversao;
            motor::DBEngine::ResumoConversao resumo;
            for (int b = 0; b < blocos; ++b) {
                std::string destino = pasta + "/convertido.mdb";
                std::filesystem::remove(destino);
                auto inicio = Relogio::now();
                resumo = motor.ConverterAccess(arquivo, destino);
                conversao.push_back(segundosDesde(inicio));
            }
            const auto bytes = std::filesystem::file_size(arquivo);
            std::printf("%s (%ju bytes, %d tabelas, %lld linhas)\n",
                        std::filesystem::path(arquivo).filename().c_str(),
                        static_cast<uintmax_t>(bytes), resumo.tabelas,
                        static_cast<long long>(resumo.linhas));
            std::printf("  abertura pelo motor:    min %8.3f  mediana %8.3f\n",
                        *std::min_element(abrir.begin(), abrir.end()), mediana(abrir));
            std::printf("  só a libmdb lendo tudo: min %8.3f  mediana %8.3f\n",
                        *std::min_element(limite.begin(), limite.end()), mediana(limite));
            std::printf("  razão (medianas):       %8.2f\n", mediana(abrir) / mediana(limite));
            std::printf("  conversão: mediana %.3f ms, %.0f linhas/s\n", mediana(conversao) * 1000,
                        static_cast<double>(resumo.linhas) / mediana(conversao));
        }
        std::filesystem::remove_all(pasta);
    } catch (const base::Erro& e) {
        std::fprintf(stderr, "Erro %d: %s\n", e.numero(), e.descricao().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
