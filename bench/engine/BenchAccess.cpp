// bench_access: an Access (Jet) file served by the engine beside the same products in a
// database file of this engine (its conversion), in alternating blocks: the opening, a full
// scan of every table, and the query run's statement shape (a product count per NCM prefix).
// Prints min and median of the blocks, the ratio of the medians, and the peak memory of a
// process that opens each file and scans it.
//
//   bench_access [BLOCOS] [ARQUIVO.mdb ...]   default 7 blocks, the shared test files
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/Erro.h"
#include "platform/engine/DBEngine.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/TableDef.h"

namespace {

using Relogio = std::chrono::steady_clock;

double segundos(const std::function<void()>& f) {
    auto inicio = Relogio::now();
    f();
    return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Every row of every table read (COUNT(*) walks them all).
void varrer(motor::Database& db) {
    for (int32_t t = 0; t < db.TableDefs().Count(); ++t)
        db.OpenRecordset("SELECT COUNT(*) FROM [" + db.TableDefs()(t).Name() + "]", 4)->Close();
}

// The query run's shape on a Talvo file: one count per NCM prefix, as many as `consultas`.
void consultar(motor::Database& db, int consultas) {
    try {
        db.TableDefs()("TABELA_PRO");
    } catch (const base::Erro&) {
        return;
    }
    for (int i = 0; i < consultas; ++i) {
        char prefixo[16];
        std::snprintf(prefixo, sizeof prefixo, "%02d", 1 + i % 97);
        db.OpenRecordset(
              std::string("SELECT COUNT(*) FROM TABELA_PRO WHERE LEFT(NCM, 2) = '") + prefixo + "'",
              4)
            ->Close();
    }
}

// Peak memory (KB) of a child that opens `arquivo` and scans every table.
long memoriaDe(const std::string& arquivo) {
    pid_t filho = fork();
    if (filho == 0) {
        try {
            motor::DBEngine m;
            auto db = m.OpenDatabase(arquivo);
            varrer(*db);
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    int estado = 0;
    rusage uso{};
    wait4(filho, &estado, 0, &uso);
    return uso.ru_maxrss;
}

void linha(const char* nome, const std::vector<double>& jet, const std::vector<double>& nosso) {
    std::printf("  %-10s Jet min %9.3f med %9.3f | nosso min %9.3f med %9.3f | razão %6.2f\n", nome,
                *std::min_element(jet.begin(), jet.end()) * 1000, mediana(jet) * 1000,
                *std::min_element(nosso.begin(), nosso.end()) * 1000, mediana(nosso) * 1000,
                mediana(jet) / mediana(nosso));
}

void medir(motor::DBEngine& motor, const std::string& arquivo, const std::string& nosso,
           int blocos) {
    std::vector<double> abrirJet, abrirNosso, varrerJet, varrerNosso, consultaJet, consultaNosso;
    const int consultas = 20;
    for (int b = 0; b < blocos; ++b) {
        abrirJet.push_back(segundos([&] { motor.OpenDatabase(arquivo)->Close(); }));
        abrirNosso.push_back(segundos([&] { motor.OpenDatabase(nosso)->Close(); }));
        auto jet = motor.OpenDatabase(arquivo);
        auto proprio = motor.OpenDatabase(nosso);
        varrerJet.push_back(segundos([&] { varrer(*jet); }));
        varrerNosso.push_back(segundos([&] { varrer(*proprio); }));
        consultaJet.push_back(segundos([&] { consultar(*jet, consultas); }));
        consultaNosso.push_back(segundos([&] { consultar(*proprio, consultas); }));
    }
    std::printf("%s (%ju bytes); tempos em ms\n", std::filesystem::path(arquivo).filename().c_str(),
                static_cast<uintmax_t>(std::filesystem::file_size(arquivo)));
    linha("abertura", abrirJet, abrirNosso);
    linha("varredura", varrerJet, varrerNosso);
    linha("consultas", consultaJet, consultaNosso);
    std::printf("  memória de pico (abrir e varrer): Jet %ld KB, nosso %ld KB\n",
                memoriaDe(arquivo), memoriaDe(nosso));
}

}  // namespace

int main(int argc, char** argv) {
    int blocos = 7;
    std::vector<std::string> arquivos;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i == 1 && !a.empty() && std::isdigit(static_cast<unsigned char>(a[0])))
            blocos = std::atoi(a.c_str());
        else
            arquivos.push_back(a);
    }
    if (arquivos.empty())
        for (const char* nome : {"testV1997.mdb", "testV2000.mdb", "indexTestV2000.mdb",
                                 "fixedNumericTestV2000.mdb", "test2V2000.mdb"})
            arquivos.push_back(std::string(PASTA_DADOS_JET) + "/" + nome);
    try {
        motor::DBEngine motor;
        std::string pasta = (std::filesystem::temp_directory_path() / "bench_access").string();
        std::filesystem::remove_all(pasta);
        std::filesystem::create_directories(pasta);
        std::printf("%d blocos alternados\n", blocos);
        for (const std::string& origem : arquivos) {
            // The Access file is copied to a folder where its lock file can be made.
            std::string arquivo = pasta + "/" + std::filesystem::path(origem).filename().string();
            std::filesystem::copy_file(origem, arquivo);
            std::string nosso = pasta + "/nosso.mdb";
            double conversao = segundos([&] { motor.ConverterAccess(arquivo, nosso); });
            medir(motor, arquivo, nosso, blocos);
            std::printf("  conversão: %.3f s\n", conversao);
            std::filesystem::remove(arquivo);
            std::filesystem::remove(nosso);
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
