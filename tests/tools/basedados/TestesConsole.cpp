// basedados: its commands, the Brazilian CSV both ways, and its failures.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <filesystem>

#include "ArquivoSemSomas.h"
#include "ArquivosJet.h"
#include "base/Erro.h"
#include "common/Csv.h"
#include "platform/engine/DBEngine.h"
#include "platform/os/Apoio.h"
#include "tools/basedados/Console.h"
#include "updater/Diario.h"

namespace basedados {
namespace {

// Exercises the console's commands on database files in a temporary folder, mostly by calling
// executar in the test process; the last two tests start the real program. rodar feeds it
// arguments and input text and keeps the outputs in saida and erros, which the next call
// overwrites, so a test must compare them before running anything else. sql is the short form for
// a statement that has to succeed. `senha` goes into each of these calls, and tests change it to
// try another password. The undo tests write their journal directly with atualizador::Diario, and
// the CSV reader is also tested without the console.
class Console : public ::testing::Test {
  protected:
    // Members are initialised in the order of their declaration, so temporaria must stay declared
    // above pasta and arquivo, which read its path.
    Console() : pasta(temporaria.caminho()), arquivo(temporaria / "Talvo.mdb") {}

    // Runs the console; returns its exit status, and keeps what it wrote.
    int rodar(std::vector<std::string> argumentos, const std::string& entrada = {}) {
        std::istringstream in(entrada);
        std::ostringstream out, err;
        int r = executar(argumentos, in, out, err, senha);
        saida = out.str();
        erros = err.str();
        return r;
    }
    // Returns void because ASSERT_EQ needs it. A failure here leaves this method but not the test
    // that called it.
    void sql(const std::string& instrucao) {
        ASSERT_EQ(rodar({"sql", arquivo, instrucao}), 0) << erros;
    }

    ::teste::PastaTemporaria temporaria;
    std::string pasta, arquivo, saida, erros;
    std::optional<std::string> senha = std::string("Senha123");
};

// The undo of a run from its journal, in one transaction, on a database file; once only.
TEST_F(Console, DesfazerUmDiario) {
    ASSERT_EQ(rodar({"criar", arquivo}), 0) << erros;
    sql("CREATE TABLE TABELA_PRO (CODIGO TEXT(20), NCM TEXT(20), CCLASSTRIB TEXT(6), "
        "DATA_ATUALIZADO DATETIME, DATA_QVR DATETIME, DATA_WEB DATETIME)");
    // A and B'1 hold the code that the journal below says it wrote; C holds another, as if it had
    // been changed since the run.
    sql("INSERT INTO TABELA_PRO VALUES ('A', '02011000', '200003', #12/18/2026#, #12/18/2026#, "
        "#12/18/2026#)");
    // The doubled quote is SQL for the code B'1, so the undo has to cope with a quote inside a
    // key.
    sql("INSERT INTO TABELA_PRO VALUES ('B''1', '02011000', '200003', #12/18/2026#, "
        "#12/18/2026#, #12/18/2026#)");
    sql("INSERT INTO TABELA_PRO VALUES ('C', '02011000', '555555', #12/18/2026#, NULL, NULL)");
    const base::Regional r = base::Regional::brasileiro();
    std::string caminho;
    {
        // A DataSerial counts days, with the time as a fraction: 46374.5 is 18/12/2026 at noon.
        // The block ends the journal object before desfazer works on its file, so the path is
        // copied out.
        atualizador::Diario diario(
            pasta, atualizador::origemDoArquivo(arquivo, base::DataSerial{46374.5}), r);
        caminho = diario.caminho();
        // The fraction .4375 of 24 hours is 10.5, hence 10:30.
        const base::Valor data(base::DataSerial{45356.4375});  // 05/03/2024 10:30
        // The order is the code, the NCM, the old class and its three old dates, then the new
        // class, the text of the change and the date of the run.
        for (const char* codigo : {"A", "B'1", "C"})
            diario.registrar({codigo, base::Valor("02011000"), base::Valor(""), data,
                              base::Valor::nulo(), base::Valor::nulo(), "200003",
                              "02011000 -> 200003", base::Valor(base::DataSerial{46374})});
    }
    ASSERT_EQ(rodar({"desfazer", arquivo, caminho}), 0) << erros;
    // C counts as kept: its 555555 is not the 200003 of the journal, so the undo leaves it alone.
    EXPECT_EQ(saida, "restaurados;2\nja_restaurados;0\nmantidos;1\n");
    sql("SELECT CODIGO, CCLASSTRIB, DATA_ATUALIZADO, DATA_QVR, DATA_WEB FROM TABELA_PRO ORDER BY "
        "CODIGO");
    // An empty text prints as two quotes and a Null as nothing, so this also tells that A got back
    // an empty class and Null dates.
    EXPECT_EQ(saida,
              "CODIGO;CCLASSTRIB;DATA_ATUALIZADO;DATA_QVR;DATA_WEB\n"
              "A;\"\";05/03/2024 10:30:00;;\n"
              "B'1;\"\";05/03/2024 10:30:00;;\n"
              "C;555555;18/12/2026;;\n");
    EXPECT_EQ(rodar({"desfazer", arquivo, caminho}), 1);  // the journal now carries another name
    EXPECT_NE(erros.find("Erro 75:"), std::string::npos) << erros;
    // Giving the journal under its new name does not help either: it is refused as already undone,
    // with another error.
    EXPECT_EQ(rodar({"desfazer", arquivo, atualizador::caminhoDesfeito(caminho)}), 1);
    EXPECT_NE(erros.find("Erro 3001:"), std::string::npos) << erros;
    EXPECT_EQ(rodar({"desfazer", arquivo}), 2);  // a usage error
}

// A journal of another database file, or one that does not say whose it is, is refused before
// anything changes; --forcar applies it all the same.
TEST_F(Console, DesfazerDiarioDeOutroBancoSoComForcar) {
    ASSERT_EQ(rodar({"criar", arquivo}), 0) << erros;
    sql("CREATE TABLE TABELA_PRO (CODIGO TEXT(20), NCM TEXT(20), CCLASSTRIB TEXT(6), "
        "DATA_ATUALIZADO DATETIME, DATA_QVR DATETIME, DATA_WEB DATETIME)");
    sql("INSERT INTO TABELA_PRO VALUES ('A', '02011000', '200003', #12/18/2026#, #12/18/2026#, "
        "#12/18/2026#)");
    // A real second database, so that the journal's origin is a file that exists and differs from
    // `arquivo`.
    const std::string outro = temporaria / "Outro.mdb";
    ASSERT_EQ(rodar({"criar", outro}), 0) << erros;
    const base::Regional r = base::Regional::brasileiro();
    std::string caminho;
    {
        atualizador::Diario diario(
            pasta, atualizador::origemDoArquivo(outro, base::DataSerial{46374.5}), r);
        caminho = diario.caminho();
        // The entry would fit the row in `arquivo`, with the same code and the same 200003, so the
        // origin is the one reason left to refuse it.
        diario.registrar({"A", base::Valor("02011000"), base::Valor("111111"), base::Valor::nulo(),
                          base::Valor::nulo(), base::Valor::nulo(), "200003", "02011000 -> 200003",
                          base::Valor(base::DataSerial{46374})});
    }
    EXPECT_EQ(rodar({"desfazer", arquivo, caminho}), 1);
    EXPECT_EQ(erros.rfind("Erro 3001: O diário '" + caminho + "' é de outra base de dados (", 0),
              0u)
        << erros;
    EXPECT_NE(erros.find("--forcar"), std::string::npos) << erros;
    // Still 200003 after the refusal, not the 111111 that the journal would put back.
    sql("SELECT CCLASSTRIB FROM TABELA_PRO");
    EXPECT_EQ(saida, "CCLASSTRIB\n200003\n");
    // The same path works again, which shows that the refused attempt did not rename the journal.
    ASSERT_EQ(rodar({"desfazer", arquivo, caminho, "--forcar"}), 0) << erros;
    EXPECT_EQ(saida, "restaurados;1\nja_restaurados;0\nmantidos;0\n");
    sql("SELECT CCLASSTRIB FROM TABELA_PRO");
    EXPECT_EQ(saida, "CCLASSTRIB\n111111\n");
}

// An undo that meets a full disk says so (the engine's disk error), not the Rollback's
// "without BeginTrans" of a transaction the engine had already rolled back; nothing changes.
TEST_F(Console, DesfazerComODiscoCheioDizQueODiscoEncheu) {
    ASSERT_EQ(rodar({"criar", arquivo}), 0) << erros;
    sql("CREATE TABLE TABELA_PRO (CODIGO TEXT(20), NCM TEXT(20), CCLASSTRIB TEXT(6), "
        "DATA_ATUALIZADO DATETIME, DATA_QVR DATETIME, DATA_WEB DATETIME)");
    const base::Regional r = base::Regional::brasileiro();
    std::string caminho;
    {
        atualizador::Diario diario(
            pasta, atualizador::origemDoArquivo(arquivo, base::DataSerial{46374.5}), r);
        caminho = diario.caminho();
        // The old classes run from aaaaaa to zzzzzz and start over at i = 26. None equals 200003,
        // so the undo has a change to make in every one of the 300 rows.
        for (int i = 0; i < 300; ++i) {
            sql("INSERT INTO TABELA_PRO VALUES ('P" + std::to_string(i) +
                "', '02011000', '200003', #12/18/2026#, #12/18/2026#, #12/18/2026#)");
            diario.registrar({"P" + std::to_string(i), base::Valor("02011000"),
                              base::Valor(std::string(6, 'a' + i % 26)), base::Valor::nulo(),
                              base::Valor::nulo(), base::Valor::nulo(), "200003",
                              "02011000 -> 200003", base::Valor(base::DataSerial{46374})});
        }
    }
    // Kept as the text of a query, to be compared with the same query after the failure.
    const std::string antes = [&] {
        sql("SELECT CODIGO, CCLASSTRIB FROM TABELA_PRO");
        return saida;
    }();
    // The limit holds for the whole process, and the console runs inside the test's own, so the
    // old values are needed to put it back.
    struct rlimit limiteAntes {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limiteAntes), 0);
    // By default SIGXFSZ kills a process that writes past the limit; ignored, it lets the write
    // fail with an error that the engine can report.
    const auto sinalAntes = ::signal(SIGXFSZ, SIG_IGN);
    // A copy, so that the hard limit stays as it was: an ordinary process may raise its soft limit
    // again up to the hard one, but not the hard one itself.
    struct rlimit limite = limiteAntes;
    // No file may grow past 1 KiB: the rollback journal of the change has no room.
    limite.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
    // The status is kept in a variable so that the limit and the signal are restored before
    // anything is checked.
    const int status = rodar({"desfazer", arquivo, caminho});
    ::setrlimit(RLIMIT_FSIZE, &limiteAntes);
    ::signal(SIGXFSZ, sinalAntes);
    EXPECT_EQ(status, 1);
    // 3043 and 3034 hold the same digits in another order: the first is the disk error wanted
    // here, the second the Rollback error that must not hide it.
    EXPECT_EQ(erros.rfind("Erro 3043: ", 0), 0u) << erros;
    EXPECT_EQ(erros.find("3034"), std::string::npos) << erros;
    sql("SELECT CODIGO, CCLASSTRIB FROM TABELA_PRO");
    EXPECT_EQ(saida, antes);
    // The journal is not marked as undone, since nothing was restored.
    EXPECT_FALSE(atualizador::diarioDesfeito(caminho));
}

TEST_F(Console, CriarSqlETabelas) {
    ASSERT_EQ(rodar({"criar", arquivo}), 0) << erros;
    sql("CREATE TABLE TABELA_PRO (CODIGO LONG, NOME TEXT(30), PRECO DOUBLE, DATA DATETIME, ATIVO "
        "YESNO)");
    // A statement that returns no rows prints the number of rows it changed, which is 0 for CREATE
    // TABLE.
    EXPECT_EQ(saida, "0\n");
    // SQL dates are month/day/year between # signs, while the output below shows day/month/year.
    sql("INSERT INTO TABELA_PRO (CODIGO, NOME, PRECO, DATA, ATIVO) VALUES (1, 'Ana; \"A\"', 12.5, "
        "#12/18/2026#, TRUE)");
    EXPECT_EQ(saida, "1\n");
    // The columns left out stay Null and NOME is an empty text; the two must look different in the
    // output.
    sql("INSERT INTO TABELA_PRO (CODIGO, NOME) VALUES (2, '')");
    sql("SELECT CODIGO, NOME, PRECO, DATA, ATIVO FROM TABELA_PRO ORDER BY CODIGO");
    // A field holding ";" or a quote is put in quotes with its inner quotes doubled, and the
    // decimal sign is a comma.
    EXPECT_EQ(saida,
              "CODIGO;NOME;PRECO;DATA;ATIVO\n"
              "1;\"Ana; \"\"A\"\"\";12,5;18/12/2026;Verdadeiro\n"
              "2;\"\";;;\n");
    // Without a statement among the arguments, the console reads them from its input, one per
    // line, and skips the empty line.
    ASSERT_EQ(rodar({"sql", arquivo},
                    "UPDATE TABELA_PRO SET PRECO = 1\n\nSELECT COUNT(*) AS N FROM TABELA_PRO\n"),
              0)
        << erros;
    // The 2 is the count of rows updated; the N and the 2 after it are the header and the row of
    // the SELECT.
    EXPECT_EQ(saida, "2\nN\n2\n");
    sql("CREATE TABLE TABELA_B (X LONG)");
    ASSERT_EQ(rodar({"tabelas", arquivo}), 0) << erros;
    // TABELA_B was made last but comes first: the list is in order of name.
    EXPECT_EQ(saida, "tabela;TABELA_B\ntabela;TABELA_PRO\n");
}

TEST_F(Console, TabelasEscondeASenhaDosVinculos) {
    ASSERT_EQ(rodar({"criar", arquivo}), 0) << erros;
    {
        // The links are made through the engine because the console refuses a connect text with a
        // password among its arguments. The block lets go of the database before the console opens
        // it.
        motor::DBEngine motor;
        // The same password as `senha`, with which rodar made the file.
        auto db = motor.OpenDatabase(arquivo, false, false, ";pwd=Senha123");
        auto vinculo = db->CreateTableDef("TABELA_CONFIG", 0, "TABELA_CONFIG",
                                          "ODBC;SERVER=srv;UID=sa;PWD=segredo;DATABASE=talvo");
        db->TableDefs().Append(std::move(vinculo));
        db->CreateQueryDef("Consulta", "SELECT 1").Connect("ODBC;PWD=outro;SERVER=srv");
    }
    ASSERT_EQ(rodar({"tabelas", arquivo}), 0) << erros;
    // Just the value of PWD is replaced, wherever it stands in the text; the server, the user and
    // the database stay readable. The quotes are there because the text holds ";".
    EXPECT_EQ(
        saida,
        "vinculo;TABELA_CONFIG;TABELA_CONFIG;\"ODBC;SERVER=srv;UID=sa;PWD=***;DATABASE=talvo\"\n"
        "consulta;Consulta;\"ODBC;PWD=***;SERVER=srv\"\n");
    EXPECT_EQ(saida.find("segredo"), std::string::npos);
}

// The console masks a server password in every form a connect text may write it.
TEST_F(Console, TabelasEscondeASenhaEmQualquerForma) {
    ASSERT_EQ(rodar({"criar", arquivo}), 0) << erros;
    {
        motor::DBEngine motor;
        auto db = motor.OpenDatabase(arquivo, false, false, ";pwd=Senha123");
        // Three ways to hide the key or stretch the value: the long name, spaces around the name,
        // and braces around a value with ";" inside. For the last, a mask ending at the first ";"
        // would leave "segredo3}" in sight.
        db->TableDefs().Append(
            db->CreateTableDef("A", 0, "T", "ODBC;SERVER=srv;PASSWORD=segredo1"));
        db->TableDefs().Append(db->CreateTableDef("B", 0, "T", "ODBC;SERVER=srv; PWD =segredo2"));
        db->TableDefs().Append(
            db->CreateTableDef("C", 0, "T", "ODBC;SERVER=srv;PWD={x;segredo3};UID=u"));
    }
    ASSERT_EQ(rodar({"tabelas", arquivo}), 0) << erros;
    EXPECT_EQ(saida,
              "vinculo;A;T;\"ODBC;SERVER=srv;PASSWORD=***\"\n"
              "vinculo;B;T;\"ODBC;SERVER=srv; PWD =***\"\n"
              "vinculo;C;T;\"ODBC;SERVER=srv;PWD=***;UID=u\"\n");
    // One search covers the three passwords, which share this beginning.
    EXPECT_EQ(saida.find("segredo"), std::string::npos);
}

// A database password holding ";" is the whole password: the part before it does not open the
// file.
TEST_F(Console, SenhaComPontoEVirgulaValeInteira) {
    senha = "abc;xyz";
    ASSERT_EQ(rodar({"criar", arquivo}), 0) << erros;
    ASSERT_EQ(rodar({"tabelas", arquivo}), 0) << erros;
    // The two calls above would also pass if the password were cut at ";" both when making and
    // when opening the file. Opening with "abc" is what tells the two apart.
    senha = "abc";
    EXPECT_EQ(rodar({"tabelas", arquivo}), 1);
    EXPECT_NE(erros.find("Erro 3031"), std::string::npos) << erros;
}

// A password on the command line would show in the list of processes: every password key of
// the connect text is refused, in any case and spacing, before anything is made or changed.
TEST_F(Console, SenhaDoServidorNaLinhaDeComandoRecusadaEmQualquerForma) {
    ASSERT_EQ(rodar({"criar", arquivo}), 0) << erros;
    const std::string novo = temporaria / "Novo.mdb";
    // The texts vary the name, its case, the spaces and the place of the key; the last has a ";"
    // inside braces and the password before the DSN.
    for (const char* texto : {"ODBC;DSN=x;PWD=p", "ODBC;DSN=x;PASSWORD=p", "ODBC;DSN=x;password=p",
                              "ODBC;DSN=x; Pwd =p", "ODBC;Password = {a;b};DSN=x"}) {
        SCOPED_TRACE(texto);
        // Both commands take a connect text: vincular on a file that exists, instalacao-servidor
        // on one it would make.
        for (const std::vector<std::string>& linha :
             {std::vector<std::string>{"vincular", arquivo, texto},
              std::vector<std::string>{"instalacao-servidor", novo, texto}}) {
            EXPECT_EQ(rodar(linha), 1);
            EXPECT_EQ(erros.rfind("Erro 3001: A senha do servidor não vai na linha de comando", 0),
                      0u)
                << erros;
        }
        // The refusal has to come before the new file is made, not after.
        EXPECT_FALSE(std::filesystem::exists(novo));
    }
    ASSERT_EQ(rodar({"tabelas", arquivo}), 0) << erros;
    // An empty list: none of the vincular attempts left a link behind.
    EXPECT_EQ(saida, "");
}

TEST_F(Console, ImportarCsvBrasileiro) {
    ASSERT_EQ(rodar({"criar", arquivo}), 0) << erros;
    sql("CREATE TABLE TABELA_PRO (CODIGO LONG, NOME TEXT(30), PRECO CURRENCY, DATA DATETIME)");
    // Lines end in CR LF, but the break inside the quotes is part of the name. The second row has
    // an empty text in quotes, the third has nothing between its separators, and 1.234,56 has a
    // point for the thousands.
    std::ofstream(pasta + "/pro.csv") << "CODIGO;NOME;PRECO;DATA\r\n"
                                         "1;\"Linha\nquebrada\";12,5;18/12/2026\r\n"
                                         "2;\"\";;\r\n"
                                         "3;;1.234,56;01/02/2027 10:30:00\r\n";
    ASSERT_EQ(rodar({"importar", arquivo, "TABELA_PRO", pasta + "/pro.csv"}), 0) << erros;
    EXPECT_EQ(saida, "3\n");
    // ISNULL gives -1 for true and 0 for false, which separates the empty name of row 2 from the
    // Null of row 3 without relying on how the CSV writes them.
    sql("SELECT CODIGO, NOME, PRECO, DATA, ISNULL(NOME) AS NULO FROM TABELA_PRO ORDER BY CODIGO");
    // The amount comes back as 1234,56, without the thousands point, and a date without a time
    // shows none.
    EXPECT_EQ(saida,
              "CODIGO;NOME;PRECO;DATA;NULO\n"
              "1;\"Linha\nquebrada\";12,5;18/12/2026;0\n"
              "2;\"\";;;0\n"
              "3;;1234,56;01/02/2027 10:30:00;-1\n");
}

// Records as read: "~" stands for a Null field.
struct CasoLeitura {
    const char* entrada;
    // One inner list per record, in the order they are read.
    std::vector<std::vector<std::string>> registros;
};

// An Access file: listed and queried directly, refused for changes, converted once.
TEST_F(Console, AccessLidoDiretamenteEConvertido) {
    std::string access = pasta + "/Antigo.mdb";
    // Works on a copy, so the shared sample file stays out of reach of the DELETE tried below.
    std::filesystem::copy_file(teste::pastaJet + "/indexTestV2000.mdb", access);
    ASSERT_EQ(rodar({"tabelas", access}), 0) << erros;
    EXPECT_EQ(saida, "tabela;Table1\ntabela;Table2\ntabela;Table3\n");
    // In this dialect * stands for a run of characters of any length, so '*1' picks what ends in
    // 1.
    ASSERT_EQ(
        rodar({"sql", access, "SELECT id, data FROM Table2 WHERE data LIKE '*1' ORDER BY id"}), 0)
        << erros;
    EXPECT_EQ(saida, "id;data\n1;foo1\n");
    EXPECT_EQ(rodar({"sql", access, "DELETE FROM Table2"}), 1);
    EXPECT_EQ(erros.rfind("Erro 3027: Não é possível atualizar: '" + access + "'", 0), 0u) << erros;

    ASSERT_EQ(rodar({"converter", access, arquivo}), 0) << erros;
    // The output is split into lines because the last one ends in the time taken, which varies;
    // just its beginning and its " ms." can be compared.
    std::istringstream linhas(saida);
    std::vector<std::string> lidas;
    for (std::string l; std::getline(linhas, l);) lidas.push_back(l);
    ASSERT_EQ(lidas.size(), 4u) << saida;
    EXPECT_EQ(lidas[0], "Tabela Table1: 4 linha(s)");
    EXPECT_EQ(lidas[1], "Tabela Table2: 3 linha(s)");
    EXPECT_EQ(lidas[2], "Tabela Table3: 4 linha(s)");
    // 4 + 3 + 4 rows make the 11 of the summary.
    EXPECT_EQ(lidas[3].rfind("Convertido: 3 tabela(s), 11 linha(s) em ", 0), 0u) << lidas[3];
    EXPECT_EQ(lidas[3].substr(lidas[3].size() - 4), " ms.") << lidas[3];
    // The DELETE refused on the Access file works on the converted one.
    sql("DELETE FROM Table2 WHERE id = 0");
    EXPECT_EQ(saida, "1\n");

    // The target exists now: a second conversion refuses it and leaves it as it is.
    std::string antes = ::teste::ler(arquivo);
    EXPECT_EQ(rodar({"converter", access, arquivo}), 1);
    EXPECT_EQ(erros.rfind("Erro 3204: ", 0), 0u) << erros;
    // Compared inside EXPECT_TRUE so that a difference does not print two binary files.
    EXPECT_TRUE(::teste::ler(arquivo) == antes);
    // A file of this program, and one of Access given to verificar: named as they are.
    EXPECT_EQ(rodar({"converter", arquivo, pasta + "/outro.mdb"}), 1);
    EXPECT_EQ(erros, "Erro 3343: O arquivo '" + arquivo +
                         "' não é um banco de dados do Access (Jet 3 ou Jet 4); só esses podem "
                         "ser convertidos.\n");
    EXPECT_EQ(rodar({"verificar", access}), 1);
    EXPECT_EQ(erros, "Erro 3343: O arquivo '" + access +
                         "' é um banco de dados do Access; só os deste programa podem ser "
                         "verificados.\n");
    // The refused conversion must not leave an empty target behind.
    EXPECT_FALSE(::teste::existe(pasta + "/outro.mdb"));
}

TEST(LeituraCsv, CadaRegistroComSeusCampos) {
    // A quote that does not open the field is an ordinary character, as in 12" tela; text after a
    // closing quote joins the field, so "ab"cd reads as abcd. An empty line is a record with one
    // Null field, and the last record needs no line break.
    const CasoLeitura casos[] = {
        {"a;b\n", {{"a", "b"}}},
        {"a;;\"\"\n", {{"a", "~", ""}}},
        {"\"x;y\";\"q\"\"q\"\r\n2;3", {{"x;y", "q\"q"}, {"2", "3"}}},
        {"\"linha\nquebrada\";1\n", {{"linha\nquebrada", "1"}}},
        {"1;12\" tela;5\n2;15\" tela;6\n", {{"1", "12\" tela", "5"}, {"2", "15\" tela", "6"}}},
        {"\"ab\"cd;e\n", {{"abcd", "e"}}},
        {"\n", {{"~"}}},
    };
    for (const auto& caso : casos) {
        std::istringstream entrada(caso.entrada);
        std::vector<std::vector<std::string>> lidos;
        std::vector<comum::CampoCsv> registro;
        // lerRegistro returns false at the end of the input. `registro` is reused, so its fields
        // are copied out before the next call.
        while (comum::lerRegistro(entrada, registro)) {
            lidos.emplace_back();
            for (const auto& campo : registro) lidos.back().push_back(campo.value_or("~"));
        }
        EXPECT_EQ(lidos, caso.registros) << caso.entrada;
    }
    // A quote that is never closed raises an error instead of returning the rest of the input as a
    // field.
    std::istringstream aberto("1;\"sem fim\n");
    std::vector<comum::CampoCsv> registro;
    EXPECT_THROW(comum::lerRegistro(aberto, registro), base::Erro);
}

TEST_F(Console, ImportarComErroNaoGravaNada) {
    ASSERT_EQ(rodar({"criar", arquivo}), 0) << erros;
    sql("CREATE TABLE TABELA_PRO (CODIGO LONG, NOME TEXT(3))");
    // The first row is good and the second is too long for TEXT(3), so the failure comes when a
    // row has already been accepted.
    std::ofstream(pasta + "/pro.csv") << "CODIGO;NOME\n1;abc\n2;longo demais\n";
    EXPECT_EQ(rodar({"importar", arquivo, "TABELA_PRO", pasta + "/pro.csv"}), 1);
    EXPECT_EQ(erros.rfind("Erro 3163: ", 0), 0u) << erros;
    // A count of 0 shows that the good row was not kept either.
    sql("SELECT COUNT(*) AS N FROM TABELA_PRO");
    EXPECT_EQ(saida, "N\n0\n");
}

struct CasoFalha {
    std::vector<std::string> argumentos;
    int32_t numero;
};

TEST_F(Console, FalhasDizemErroNumeroEDescricao) {
    ASSERT_EQ(rodar({"criar", arquivo}), 0) << erros;
    // criar fails because the file was made just above. TABELA_PRO does not exist in it, yet both
    // importar cases report the CSV, so that is the first thing to fail; a folder given as the CSV
    // is a disk error, not a missing file.
    const CasoFalha casos[] = {
        {{"sql", pasta + "/nada.mdb", "SELECT 1"}, 3024},
        {{"sql", arquivo, "SELECT * FROM TABELA_NADA"}, 3078},
        {{"criar", arquivo}, 3204},
        {{"importar", arquivo, "TABELA_PRO", pasta + "/nada.csv"}, 3024},
        {{"importar", arquivo, "TABELA_PRO", pasta}, 3043},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(rodar(caso.argumentos), 1);
        EXPECT_EQ(erros.rfind("Erro " + std::to_string(caso.numero) + ": ", 0), 0u) << erros;
    }
    // Changed last, since the later calls of rodar use it too.
    senha = std::string("outra");
    EXPECT_EQ(rodar({"tabelas", arquivo}), 1);
    EXPECT_EQ(erros.rfind("Erro 3031: ", 0), 0u) << erros;
}

// verificar: a line per problem and status 2, or a line that says there is none and 0; a file
// made before the checksums says so and still has its integrity checked.
TEST_F(Console, VerificarDizCadaProblema) {
    ASSERT_EQ(rodar({"criar", arquivo}), 0) << erros;
    std::string instrucoes = "CREATE TABLE T (N LONG, D TEXT(100))\n";
    // 200 rows of more than 60 characters fill several pages of 4096 bytes, so the damage below
    // falls on one page among many.
    for (int i = 0; i < 200; ++i)
        instrucoes += "INSERT INTO T VALUES (" + std::to_string(i) + ", 'descricao-" +
                      std::to_string(i) + "-" + std::string(60, 'x') + "')\n";
    ASSERT_EQ(rodar({"sql", arquivo}, instrucoes), 0) << erros;
    const std::string sao = teste::ler(arquivo);
    teste::copiarSemSomas(arquivo, pasta + "/antigo.mdb");
    // The offset of row 150's text in the raw file, found by its contents because the page where
    // the engine puts it is not fixed.
    const size_t registro = sao.find("descricao-150-");
    teste::escrever(pasta + "/danificado.mdb", teste::comByteMudado(sao, registro));
    struct Caso {
        std::string arquivo;
        int status;
        std::string saida;
    };
    // Pages are counted from 1: an offset of 20000 gives 20000 / 4096 = 4, so page 5. The number
    // of pages checked is the size of the file over 4096.
    const Caso casos[] = {
        {arquivo, 0,
         "Sem problemas: " + std::to_string(sao.size() / 4096) +
             " página(s) conferida(s) e a integridade em ordem.\n"},
        {pasta + "/danificado.mdb", 2,
         "Página " + std::to_string(registro / 4096 + 1) +
             ": danificada (a soma de verificação não confere).\n1 problema(s) encontrado(s).\n"},
        {pasta + "/antigo.mdb", 0,
         "O arquivo não tem somas de verificação nas páginas (foi feito antes delas): só a "
         "integridade foi verificada.\nSem problemas: a integridade está em ordem.\n"},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(rodar({"verificar", caso.arquivo}), caso.status) << erros;
        EXPECT_EQ(saida, caso.saida);
    }
    // A file that cannot be opened is a failure, with status 1, as distinct from the 2 of a file
    // with problems.
    senha = std::string("outra");
    EXPECT_EQ(rodar({"verificar", arquivo}), 1);
    EXPECT_EQ(erros.rfind("Erro 3031: ", 0), 0u) << erros;
}

TEST_F(Console, ProgramaLeASenhaDoAmbiente) {
    // Each assignment holds for the one command it precedes, so the file is made with one password
    // and opened with another. The second command runs only if the first succeeds.
    std::string comando = std::string("TALVO_SENHA=Segredo9 ") + PROGRAMA_BASEDADOS + " criar " +
                          arquivo + " && TALVO_SENHA=errada " + PROGRAMA_BASEDADOS + " tabelas " +
                          arquivo + " 2> " + pasta + "/erros.txt";
    // std::system returns a wait status, so the exit code has to be taken out of it.
    int estado = std::system(comando.c_str());
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 1);
    std::ifstream lido(pasta + "/erros.txt");
    std::string linha;
    std::getline(lido, linha);
    // Status 1 could also come from a failed criar, but then erros.txt would not exist and this
    // line would be empty.
    EXPECT_EQ(linha.rfind("Erro 3031: ", 0), 0u) << linha;
}

// While the console holds the password (here waiting for statements on its input), a crash
// of it would dump no core: its core file limit is 0 from its first step.
TEST_F(Console, ProgramaNaoDeixaDespejoDeMemoria) {
    ASSERT_EQ(rodar({"criar", arquivo}), 0) << erros;
    int canal[2];
    ASSERT_EQ(::pipe(canal), 0);
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    // The child reads its input from the pipe and closes its copy of the writing end; holding that
    // open, it would never see the end of its own input. _exit leaves without running the cleanup
    // of the copied test process if the exec fails.
    if (filho == 0) {
        ::dup2(canal[0], 0);
        ::close(canal[1]);
        ::setenv("TALVO_SENHA", "Senha123", 1);
        ::execl(PROGRAMA_BASEDADOS, "basedados", "sql", arquivo.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(canal[0]);
    const std::string proc = "/proc/" + std::to_string(filho);
    // The program lowers its limit as it starts, some time after the exec: the limit is read
    // until it reads 0 (the program then waits for its statements on the open pipe) or 5 s pass.
    std::string limite;
    // Both of its values, the soft and the hard one, read 0.
    auto zerado = [&] {
        // 18 is the length of "Max core file size", after which come the soft and the hard value.
        // The min keeps substr in range while nothing has been read yet.
        std::istringstream campos(limite.substr(std::min(limite.size(), size_t{18})));
        std::string suave, rigido;
        campos >> suave >> rigido;
        return suave == "0" && rigido == "0";
    };
    // 500 turns of 10 ms make the 5 s.
    for (int i = 0; i < 500 && !zerado(); ++i) {
        std::ifstream cmd(proc + "/cmdline");
        std::string linha((std::istreambuf_iterator<char>(cmd)), std::istreambuf_iterator<char>());
        // Until the exec, the child still shows the test program's command line and limits, so the
        // limit counts only once the "sql" argument is there.
        if (linha.find("sql") != std::string::npos) {
            std::ifstream limites(proc + "/limits");
            while (std::getline(limites, linha))
                if (linha.rfind("Max core file size", 0) == 0) limite = linha;
        }
        if (!zerado()) ::usleep(10000);
    }
    ::close(canal[1]);
    // With the writing end closed, the program meets the end of its input and can finish, so
    // waitpid does not wait for ever.
    int situacao = 0;
    ::waitpid(filho, &situacao, 0);
    std::istringstream campos(limite.substr(std::string("Max core file size").size()));
    std::string suave, rigido;
    campos >> suave >> rigido;
    // Checked apart from the loop, so a run that used up its time fails here and shows the last
    // line it read.
    EXPECT_EQ(suave, "0") << limite;
    EXPECT_EQ(rigido, "0") << limite;
}

}  // namespace
}  // namespace basedados
