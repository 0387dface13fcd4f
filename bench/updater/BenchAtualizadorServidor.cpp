// bench_atualizador_servidor: the window's update run on the SQL Server kind (every rule
// checked) against the project's PostgreSQL, on an installation made with the console, beside
// its lower bound: a raw loop over one ODBC connection of the same per-rule queries and the same
// per-product UPDATEs, already in PostgreSQL's SQL (the key compared as it is, where the window's
// translation compares it without regard to case; and no journal, whose old values the window
// reads by the keys of each rule's products, 500 at a time). The two alternate in blocks, each on the
// same products reset to their first codes; the ratio of the medians is printed, and the
// server's transactions per product changed (its round trips). The server's commits wait for its
// disk, as a shop's do.
//
//   eval "$(scripts/servidor-postgresql.sh iniciar)"
//   build/bench/updater/bench_atualizador_servidor [products, 100000] [blocks, 3] [--indice-ncm]
//
// Exits with 1 when the two disagree on the products changed.
#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Texto.h"
#include "data/CamadaDados.h"
#include "platform/engine/odbc/Servidores.h"
#include "platform/os/SistemaControlado.h"
#include "tools/basedados/Console.h"
#include "tools/demo/BancoTalvoServidor.h"
#include "tools/demo/GeradorProdutos.h"
#include "updater/Converte.h"
#include "updater/JanelaHeadless.h"
#include "updater/LinhaRegra.h"
#include "updater/RegrasEmbutidas.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* kSenha = "BENCHSEN";
// The exit status without a server to run on (the test command counts it as skipped).
constexpr int kSemServidor = 77;

template <typename F>
double segundos(F&& f) {
    const auto inicio = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

std::string lerSenha() {
    const char* arquivo = std::getenv("MOTOR_ODBC_TESTE_SENHA_ARQUIVO");
    std::string senha;
    if (arquivo) std::getline(std::ifstream(arquivo), senha);
    return senha;
}

// One raw ODBC connection: statements sent as they are, nothing translated.
class OdbcBruto {
  public:
    explicit OdbcBruto(const std::string& texto) {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
        std::string t = texto;
        if (!SQL_SUCCEEDED(SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(t.data()),
                                            SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
            throw std::runtime_error("sem conexão ODBC");
        SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt_);
    }
    ~OdbcBruto() {
        SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
        SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }
    OdbcBruto(const OdbcBruto&) = delete;
    OdbcBruto& operator=(const OdbcBruto&) = delete;

    // Runs `sql`; its rows affected.
    long executar(const std::string& sql) {
        std::string s = sql;
        if (!SQL_SUCCEEDED(SQLExecDirect(stmt_, reinterpret_cast<SQLCHAR*>(s.data()), SQL_NTS)))
            throw std::runtime_error("falhou: " + sql);
        SQLLEN n = 0;
        SQLRowCount(stmt_, &n);
        SQLFreeStmt(stmt_, SQL_CLOSE);
        return static_cast<long>(n);
    }
    // The first column of every row of `sql`, as text.
    std::vector<std::string> coluna(const std::string& sql) {
        std::string s = sql;
        if (!SQL_SUCCEEDED(SQLExecDirect(stmt_, reinterpret_cast<SQLCHAR*>(s.data()), SQL_NTS)))
            throw std::runtime_error("falhou: " + sql);
        std::vector<std::string> r;
        char valor[256];
        SQLLEN tamanho = 0;
        while (SQL_SUCCEEDED(SQLFetch(stmt_))) {
            SQLGetData(stmt_, 1, SQL_C_CHAR, valor, sizeof valor, &tamanho);
            r.emplace_back(tamanho > 0 ? std::string(valor, static_cast<size_t>(tamanho))
                                       : std::string());
        }
        SQLFreeStmt(stmt_, SQL_CLOSE);
        return r;
    }

  private:
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    SQLHSTMT stmt_ = SQL_NULL_HSTMT;
};

std::string literal(const std::string& t) {
    return "'" + base::Replace(t, "'", "''") + "'";
}

// The lower bound: every rule's query, then each product's UPDATE of the four fields.
long loopBruto(OdbcBruto& odbc) {
    long total = 0;
    for (const auto& regra : atualizador::RegrasEmbutidas) {
        const auto r = atualizador::lerLinha(atualizador::textoDaLinha(regra));
        std::string sql = atualizador::instrucaoDaRegra(r, [](const std::string& p) {
            return base::Replace(base::Replace(p, "*", "%"), "?", "_");
        });
        sql = base::Replace(sql, " LIKE ", " ILIKE ");
        for (const std::string& codigo : odbc.coluna(sql)) {
            // The dates as the window writes them (its clock stands at 18/12/2026).
            total += odbc.executar("UPDATE TABELA_PRO SET cClassTrib = '" + r.cClassTrib +
                                   "', DATA_ATUALIZADO = '2026/12/18', DATA_QVR = '2026/12/18', "
                                   "DATA_WEB = '2026/12/18' WHERE Codigo = " +
                                   literal(codigo));
        }
    }
    return total;
}

// A fixed date and folders of the bench's own, but the real clock for intervals: the journal
// reaches the disk every 100 ms or so of the run, as in the shop.
class SistemaDoBench : public os::SistemaControlado {
  public:
    double segundosMonotonicos() const override { return os::SistemaLinux::segundosMonotonicos(); }
};

// The window's update run, every rule checked, on the installation in `loja`.
double execucaoDaJanela(const std::string& loja, const std::string& perfil, long& total) {
    SistemaDoBench sistema;
    sistema.definirPastaAtual(loja);
    sistema.definirPastaPerfil(perfil);
    sistema.definirVariavelAmbiente("TALVO_SENHA", kSenha);
    motor::DBEngine motor;
    atualizador::JanelaHeadless h;
    double t = 0;
    {
        atualizador::Converte janela(h.controles(), sistema, motor);
        janela.Form_Load();
        janela.Form_Activate();
        h.mnu_Marcar_Todos.escolher();
        h.caixa.responder(ui::Resposta::Sim);
        t = segundos([&] { janela.cmdAtualizar_Click(); });
        const std::string& m = h.caixa.mostradas().back().texto;
        total = std::atol(m.substr(m.rfind('\n') + 1).c_str());
        dados::LiberarCamadaDados();
    }
    return t;
}

// The transactions the server has counted in this database, every connection's: a statement
// outside a transaction is one, so that the difference over a run is its round trips. A
// connection's counts reach the statistics when its session ends (both sides close theirs at
// the end of a run), so the count is read until it stands still.
long transacoesNoServidor(OdbcBruto& odbc) {
    long anterior = -1;
    for (int i = 0; i < 50; ++i) {
        odbc.coluna("SELECT pg_stat_force_next_flush()");
        odbc.coluna("SELECT pg_stat_clear_snapshot()");
        const long agora = std::atol(
            odbc.coluna("SELECT xact_commit + xact_rollback FROM pg_stat_database WHERE datname "
                        "= current_database()")
                .at(0)
                .c_str());
        if (agora == anterior) return agora;
        anterior = agora;
        usleep(100000);
    }
    return anterior;
}

// The few statements of the readings themselves fall within the figure's last digit.
double porProduto(long transacoes, long produtos) {
    return produtos > 0 ? static_cast<double>(transacoes) / static_cast<double>(produtos) : 0;
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // --indice-ncm: the index a DBA adds for the rule queries, on the expression they compare.
    const bool indiceNcm = std::erase(args, "--indice-ncm") > 0;
    const int quantidade = !args.empty() ? std::atoi(args[0].c_str()) : 100000;
    const int blocos = args.size() > 1 ? std::atoi(args[1].c_str()) : 3;
    const char* base = std::getenv("MOTOR_ODBC_TESTE_CONEXAO");
    const std::string senha = lerSenha();
    if (quantidade < 1 || blocos < 1) {
        std::fprintf(stderr, "uso: %s [produtos] [blocos] [--indice-ncm]\n", argv[0]);
        return 2;
    }
    if (!base || senha.empty()) {
        std::fprintf(stderr,
                     "sem servidor: eval \"$(scripts/servidor-postgresql.sh iniciar)\" "
                     "antes\n");
        const char* esperado = std::getenv("MOTOR_ODBC_SERVIDOR_ESPERADO");
        return esperado && *esperado && std::string(esperado) != "0" ? 2 : kSemServidor;
    }
    const std::string esquema = "bench_" + std::to_string(getpid());
    // The server's commits wait for its disk (synchronous_commit on), as a shop's server runs.
    const std::string semSenha =
        std::string(base) + ";ConnSettings={SET search_path TO " + esquema + "}";
    const std::string conexao = semSenha + ";PWD=" + senha;
    std::string modelo = (fs::temp_directory_path() / "bench-servidor-XXXXXX").string();
    if (!mkdtemp(modelo.data())) return 1;
    const std::string pasta = modelo, loja = pasta + "/loja", perfil = pasta + "/perfil";
    fs::create_directories(loja);
    fs::create_directories(perfil);
    motor::odbc::Servidores servidores;
    int rc = 0;
    try {
        servidores.executar(std::string(base) + ";PWD=" + senha, "CREATE SCHEMA " + esquema, 30);
        demo::criarTabelasServidor(servidores, conexao);
        demo::inserirProdutosServidor(servidores, conexao,
                                      demo::gerarProdutos(quantidade, PASTA_DADOS_DEMO));
        OdbcBruto odbc(conexao.substr(5));
        odbc.executar("CREATE TABLE original AS SELECT codigo, cclasstrib FROM tabela_pro");
        // The server's own vacuums would count among a run's transactions.
        odbc.executar("ALTER TABLE tabela_pro SET (autovacuum_enabled = false)");
        if (indiceNcm) odbc.executar("CREATE INDEX ix_ncm_8 ON tabela_pro (left(ncm, 8))");
        auto restaurar = [&] {
            odbc.executar(
                "UPDATE tabela_pro p SET cclasstrib = o.cclasstrib, data_atualizado = NULL, "
                "data_qvr = NULL, data_web = NULL FROM original o WHERE o.codigo = p.codigo");
            odbc.executar("VACUUM ANALYZE tabela_pro");
            // This connection's counts reach the statistics now, not inside the next run's.
            odbc.coluna("SELECT pg_stat_force_next_flush()");
        };
        std::istringstream in;
        std::ostringstream out, err;
        if (basedados::executar({"instalacao-servidor", loja + "/Talvo.mdb", semSenha}, in, out,
                                err, std::string(kSenha), senha) != 0)
            throw std::runtime_error("instalação: " + err.str());

        std::vector<double> janela, bruto;
        std::vector<double> viagensJanela, viagensBruto;
        long totalJanela = 0, totalBruto = 0;
        std::printf("%d produtos, %d blocos (janela e laço bruto alternados), %s\n", quantidade,
                    blocos, indiceNcm ? "com índice em left(ncm, 8)" : "sem índice em NCM");
        for (int b = 0; b < blocos; ++b) {
            for (int lado = 0; lado < 2; ++lado) {
                restaurar();
                const long antes = transacoesNoServidor(odbc);
                if ((lado == 0) == (b % 2 == 0)) {
                    janela.push_back(execucaoDaJanela(loja, perfil, totalJanela));
                    viagensJanela.push_back(
                        porProduto(transacoesNoServidor(odbc) - antes, totalJanela));
                    std::printf("  bloco %d  janela       %8.3f s  %ld alterados  %.3f "
                                "transações/produto\n",
                                b + 1, janela.back(), totalJanela, viagensJanela.back());
                } else {
                    bruto.push_back(segundos([&] {
                        OdbcBruto propria(conexao.substr(5));
                        totalBruto = loopBruto(propria);
                    }));
                    viagensBruto.push_back(
                        porProduto(transacoesNoServidor(odbc) - antes, totalBruto));
                    std::printf("  bloco %d  laço bruto   %8.3f s  %ld alterados  %.3f "
                                "transações/produto\n",
                                b + 1, bruto.back(), totalBruto, viagensBruto.back());
                }
                std::fflush(stdout);
            }
        }
        const double mj = mediana(janela), mb = mediana(bruto);
        const double nj = *std::min_element(janela.begin(), janela.end());
        const double nb = *std::min_element(bruto.begin(), bruto.end());
        std::printf("janela:     mínimo %8.3f s  mediana %8.3f s\n", nj, mj);
        std::printf("laço bruto: mínimo %8.3f s  mediana %8.3f s\n", nb, mb);
        std::printf("razão janela / laço bruto: medianas %.2f, mínimos %.2f   meta <= 1.3\n",
                    mj / mb, nj / nb);
        std::printf("transações no servidor por produto alterado (medianas; cada uma uma ida e "
                    "volta): janela %.3f, laço bruto %.3f\n",
                    mediana(viagensJanela), mediana(viagensBruto));
        if (totalJanela != totalBruto) {
            std::fprintf(stderr, "os totais diferem: %ld e %ld\n", totalJanela, totalBruto);
            rc = 1;
        }
    } catch (const base::Erro& e) {
        std::fprintf(stderr, "Erro %d - %s\n", e.numero(), e.descricao().c_str());
        rc = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        rc = 1;
    }
    try {
        servidores.fechar();
        servidores.executar(std::string(base) + ";PWD=" + senha,
                            "DROP SCHEMA " + esquema + " CASCADE", 60);
    } catch (const base::Erro&) {
        std::fprintf(stderr, "o esquema %s ficou no servidor\n", esquema.c_str());
    }
    fs::remove_all(pasta);
    return rc;
}
