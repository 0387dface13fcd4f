// bench_vinculo: engine SQL over a server link beside the same statement sent to the server
// directly, on the test server (scripts/servidor-postgresql.sh iniciar, then eval its output).
// Two figures, each timed in alternating blocks with its lower bound:
//  - a lookup by key (a dynaset of SELECT ... WHERE CODIGO = k, the WHERE handed to the server)
//    beside the same SELECT run on the server;
//  - an UPDATE whose WHERE the server is not handed (LIKE), so the link is copied whole, beside
//    the same UPDATE run on the server.
// Prints the minimum and median per block of each, and the ratio of the medians.
//
//   bench_vinculo [LINHAS [BUSCAS]]    defaults 5000 and 400
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Erro.h"
#include "platform/engine/DBEngine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/TableDef.h"
#include "platform/engine/odbc/Servidores.h"

namespace {

using Relogio = std::chrono::steady_clock;

double segundosDesde(Relogio::time_point inicio) {
    return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

// Joins the connection text from the environment with the password, which is the first line of a
// separate file. A variable that is unset or empty counts as no server and throws before anything
// is created.
std::string conexaoDoServidor() {
    const char* c = std::getenv("MOTOR_ODBC_TESTE_CONEXAO");
    const char* arquivo = std::getenv("MOTOR_ODBC_TESTE_SENHA_ARQUIVO");
    if (!c || !*c || !arquivo || !*arquivo)
        throw std::runtime_error(
            "sem servidor: eval \"$(scripts/servidor-postgresql.sh iniciar)\" antes");
    std::ifstream in(arquivo);
    std::string senha;
    std::getline(in, senha);
    return std::string(c) + ";PWD=" + senha;
}

// One series of times, a value in seconds per block. Both methods need at least one block. mediana
// sorts a copy, so the blocks keep their order; the seven UPDATE blocks give v[3], the fourth
// smallest, and an even count gives the upper of the two middle values.
struct Figura {
    std::vector<double> blocos;
    double minimo() const { return *std::min_element(blocos.begin(), blocos.end()); }
    double mediana() const {
        std::vector<double> v = blocos;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

// The times are for a whole block, not for one operation: 20 lookups of 0.5 ms each print as 10
// ms.
void imprimir(const char* nome, const Figura& f, int porBloco, const char* unidade) {
    std::printf("%-34s min %9.3f ms  mediana %9.3f ms  (%d %s por bloco)\n", nome, f.minimo() * 1e3,
                f.mediana() * 1e3, porBloco, unidade);
}

}  // namespace

int main(int argc, char** argv) {
    std::string base, esquema;
    motor::odbc::Servidores servidores;
    try {
        int linhas = argc > 1 ? std::stoi(argv[1]) : 5000;
        int buscas = argc > 2 ? std::stoi(argv[2]) : 400;
        base = conexaoDoServidor();
        // The process id in the name keeps runs at the same time on one server in separate
        // schemas.
        esquema = "bench_vinculo_" + std::to_string(getpid());
        servidores.executar(base, "CREATE SCHEMA " + esquema, 30);
        // The ODBC driver runs ConnSettings when it connects, so the unqualified PRODUTOS resolves
        // to this run's schema. The schema itself is created and dropped through `base`, which
        // lacks that setting.
        std::string conexao = base + ";ConnSettings=SET search_path TO " + esquema;
        servidores.executar(conexao,
                            "CREATE TABLE PRODUTOS (CODIGO INT NOT NULL, NOME VARCHAR(40), PRECO "
                            "FLOAT, CONSTRAINT PK_PRODUTOS PRIMARY KEY (CODIGO))",
                            30);
        // Each INSERT carries up to 500 rows: 1200 rows go as 1 to 500, 501 to 1000 and 1001 to
        // 1200.
        for (int de = 1; de <= linhas; de += 500) {
            std::string sql = "INSERT INTO PRODUTOS (CODIGO, NOME, PRECO) VALUES ";
            // Row 1 becomes (1, 'Bproduto 1', 1.5). The first letter turns with i % 26, so the
            // UPDATE on names starting with B touches 193 of the default 5000 rows.
            for (int i = de; i < de + 500 && i <= linhas; ++i)
                sql += (i > de ? ", (" : "(") + std::to_string(i) + ", '" +
                       static_cast<char>('A' + i % 26) + "produto " + std::to_string(i) + "', " +
                       std::to_string(i % 100) + ".5)";
            servidores.executar(conexao, sql, 60);
        }
        std::string arquivo =
            (std::filesystem::temp_directory_path() / ("bench_vinculo_" + esquema + ".mdb"))
                .string();
        std::filesystem::remove(arquivo);
        motor::DBEngine motor;
        auto db = motor.CreateDatabase(arquivo);
        // The link and the direct statements reach the same server table, under the names
        // TABELA_VINC and PRODUTOS.
        db->TableDefs().Append(db->CreateTableDef("TABELA_VINC", 0, "PRODUTOS", conexao));
        motor::odbc::Servidores direto;

        // The lookup count is rounded up to whole blocks, since the inner loops run 20 times
        // whatever is left: 410 lookups become 21 blocks, or 420 lookups.
        constexpr int porBloco = 20;
        Figura busca, buscaDireta;
        for (int de = 0; de < buscas; de += porBloco) {
            auto t = Relogio::now();
            for (int i = de; i < de + porBloco; ++i) {
                // The multiplier scatters the keys over 1 to `linhas`, where a row exists for
                // each: with 5000 rows, i = 0, 1, 2 ask for 1, 2920, 839. The direct loop below
                // must keep the same formula, or the two sides would look up different rows.
                auto rs = db->OpenRecordset("SELECT * FROM TABELA_VINC WHERE CODIGO = " +
                                                std::to_string(1 + (i * 7919) % linhas),
                                            motor::dbOpenDynaset);
                if (rs->Eof()) throw std::runtime_error("busca sem linha");
            }
            busca.blocos.push_back(segundosDesde(t));
            t = Relogio::now();
            for (int i = de; i < de + porBloco; ++i) {
                auto r = direto.executar(conexao,
                                         "SELECT * FROM PRODUTOS WHERE CODIGO = " +
                                             std::to_string(1 + (i * 7919) % linhas),
                                         30);
                // The same check as on the link side, also inside the timed part, so both sides
                // must have found their row.
                if (r.primeiro()->linhas.empty()) throw std::runtime_error("busca sem linha");
            }
            buscaDireta.blocos.push_back(segundosDesde(t));
        }
        Figura copia, copiaDireta;
        // One UPDATE is a block here, seven on each side.
        for (int vez = 0; vez < 7; ++vez) {
            auto t = Relogio::now();
            // The engine's wildcard is * and the server's is %, so the two patterns choose the
            // same rows. Adding 1 makes each run change its rows: after seven rounds on both
            // sides, row 1 has gone from 1.5 to 15.5.
            db->Execute("UPDATE TABELA_VINC SET PRECO = PRECO + 1 WHERE NOME LIKE 'B*'",
                        motor::dbFailOnError);
            copia.blocos.push_back(segundosDesde(t));
            t = Relogio::now();
            direto.executar(conexao, "UPDATE PRODUTOS SET PRECO = PRECO + 1 WHERE NOME LIKE 'B%'",
                            60);
            copiaDireta.blocos.push_back(segundosDesde(t));
        }
        std::printf("%d linhas no servidor\n", linhas);
        imprimir("busca por chave no vínculo", busca, porBloco, "buscas");
        imprimir("a mesma SELECT no servidor", buscaDireta, porBloco, "buscas");
        // Above 1 the link is slower than the server alone; 2.00 means twice the time.
        std::printf("razão das medianas %8.2f\n", busca.mediana() / buscaDireta.mediana());
        imprimir("UPDATE ... LIKE no vínculo", copia, 1, "UPDATE");
        imprimir("o mesmo UPDATE no servidor", copiaDireta, 1, "UPDATE");
        std::printf("razão das medianas %8.2f\n", copia.mediana() / copiaDireta.mediana());
        db->Close();
        std::filesystem::remove(arquivo);
        // The table goes first, because PostgreSQL refuses to drop a schema that still holds
        // objects unless CASCADE is given.
        servidores.executar(conexao, "DROP TABLE PRODUTOS", 30);
        servidores.executar(base, "DROP SCHEMA " + esquema, 30);
        return 0;
    } catch (const base::Erro& e) {
        std::fprintf(stderr, "Erro %d: %s\n", e.numero(), e.descricao().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
