// Connect texts written on Windows: the SQL Server driver names reach the installed driver,
// keys it cannot honour are refused with their reason, and passwords are hidden for display.
#include <gtest/gtest.h>

#include "ServidorTeste.h"
#include "platform/engine/odbc/TextoConexao.h"

namespace motor::odbc::teste {

namespace {

// Checks how a connect text written for Windows is changed before it reaches an ODBC driver. Lists
// of cases cover the driver name being replaced and the keys that are refused; plain tests cover
// hiding, adding and detecting a password. The last fixture sends such texts through a real
// connection, first to FreeTDS and then, through an environment variable, to the PostgreSQL
// driver.
struct CasoTexto {
    const char* nome;
    const char* escrito;
    const char* enviado;
};

// Makes googletest print the connect text of a failing case.
std::ostream& operator<<(std::ostream& s, const CasoTexto& c) {
    return s << c.escrito;
}

class TextoParaODriver : public ::testing::TestWithParam<CasoTexto> {};

// Only the driver's value changes; the spelling of the keys, their order and the other values
// stay. A name written without braces gains them. Trusted_Connection=No passes, and a text for
// another driver is left alone even with Trusted_Connection=yes.
TEST_P(TextoParaODriver, NomeDoWindowsChegaAoDriverInstalado) {
    EXPECT_EQ(textoParaODriver(GetParam().escrito, "FreeTDS"), GetParam().enviado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TextoParaODriver,
    ::testing::Values(
        CasoTexto{"SqlServer", "DRIVER={SQL Server};SERVER=loja\\SQLEXPRESS;UID=sa;PWD=x",
                  "DRIVER={FreeTDS};SERVER=loja\\SQLEXPRESS;UID=sa;PWD=x"},
        CasoTexto{"NativeClient", "driver={sql native client};SERVER=s;DATABASE=Talvo",
                  "driver={FreeTDS};SERVER=s;DATABASE=Talvo"},
        CasoTexto{"NativeClient11", "DRIVER={SQL Server Native Client 11.0};SERVER=s",
                  "DRIVER={FreeTDS};SERVER=s"},
        CasoTexto{"OdbcDriver17", "DRIVER={ODBC Driver 17 for SQL Server};SERVER=s;APP=Talvo",
                  "DRIVER={FreeTDS};SERVER=s;APP=Talvo"},
        CasoTexto{"OdbcDriver18SemChaves", "Driver=ODBC Driver 18 for SQL Server;Server=s",
                  "Driver={FreeTDS};Server=s"},
        CasoTexto{"TrustedNo", "DRIVER={SQL Server};SERVER=s;Trusted_Connection=No;UID=u",
                  "DRIVER={FreeTDS};SERVER=s;Trusted_Connection=No;UID=u"},
        CasoTexto{"OutroDriverIntocado",
                  "DRIVER={PostgreSQL Unicode};SERVER=s;Trusted_Connection=yes",
                  "DRIVER={PostgreSQL Unicode};SERVER=s;Trusted_Connection=yes"},
        CasoTexto{"DsnIntocado", "DSN=talvo;UID=u;PWD={a;b}", "DSN=talvo;UID=u;PWD={a;b}"},
        CasoTexto{"SenhaComPontoEVirgula", "DRIVER={SQL Server};PWD={a;b};UID=u",
                  "DRIVER={FreeTDS};PWD={a;b};UID=u"}),
    [](const auto& info) { return std::string(info.param.nome); });

// A text that must be refused, with the words its message has to contain; the full message may say
// more.
struct CasoRecusa {
    const char* nome;
    const char* escrito;
    const char* motivo;  // a part of the reason
};

std::ostream& operator<<(std::ostream& s, const CasoRecusa& c) {
    return s << c.escrito;
}

class ChaveQueODriverNaoAtende : public ::testing::TestWithParam<CasoRecusa> {};

// Keys and values are recognised in any case and with blanks around them, as in '
// trusted_connection = TRUE'.
TEST_P(ChaveQueODriverNaoAtende, RecusaComOMotivoEDepois3151) {
    try {
        textoParaODriver(GetParam().escrito, "FreeTDS");
        // Reached when nothing was thrown, which would otherwise let the test pass unnoticed.
        ADD_FAILURE() << "não recusou";
    } catch (const ErroServidor& e) {
        // Fatal, because both entries are indexed below: the specific reason first, the general
        // connection failure last.
        ASSERT_EQ(e.entradas().size(), 2u);
        EXPECT_NE(e.entradas()[0].descricao.find(GetParam().motivo), std::string::npos)
            << e.entradas()[0].descricao;
        // The server name in the message is taken from SERVER= in the text.
        EXPECT_EQ(e.entradas()[1],
                  (EntradaErro{ConexaoOdbcFalhou, "ODBC--falha na conexão com 'loja'."}));
        EXPECT_EQ(e.numero(), ConexaoOdbcFalhou);
        // Matters for the case that carries PWD=segredo: a refusal must not repeat the password.
        EXPECT_EQ(e.descricao().find("segredo"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ChaveQueODriverNaoAtende,
    ::testing::Values(
        CasoRecusa{"Trusted", "DRIVER={SQL Server};SERVER=loja;Trusted_Connection=yes",
                   "login do Windows (Trusted_Connection=yes)"},
        CasoRecusa{"TrustedTrue", "DRIVER={SQL Server};SERVER=loja; trusted_connection = TRUE",
                   "login do Windows"},
        CasoRecusa{"IntegratedSecurity",
                   "DRIVER={ODBC Driver 17 for SQL Server};SERVER=loja;Integrated Security=SSPI;"
                   "PWD=segredo",
                   "use UID= e PWD= de um login do SQL Server"},
        CasoRecusa{"PipesNomeados", "DRIVER={SQL Server};SERVER=loja;Network=DBNMPNTW",
                   "biblioteca de rede DBNMPNTW"},
        CasoRecusa{"ArquivoAnexado",
                   "DRIVER={SQL Native Client};SERVER=loja;AttachDBFileName=C:\\dados\\t.mdf",
                   "AttachDBFileName"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(SemSenha, EscondeOValorDeCadaPwd) {
    EXPECT_EQ(semSenha("ODBC;DSN=x;UID=u;PWD=segredo;DATABASE=d"),
              "ODBC;DSN=x;UID=u;PWD=***;DATABASE=d");
    EXPECT_EQ(semSenha(";pwd=segredo"), ";pwd=***");
    // The mask covers what follows the equals sign, braces and leading blank included, while the
    // blank before it and the final semicolon stay: 'Pwd = b;' becomes 'Pwd =***;'.
    EXPECT_EQ(semSenha("ODBC;PWD={se;gredo};Pwd = b;"), "ODBC;PWD=***;Pwd =***;");
    EXPECT_EQ(semSenha("ODBC;DSN=x"), "ODBC;DSN=x");
    EXPECT_EQ(semSenha(""), "");
}

// The server password added to a connect text is read back whole, whatever it holds.
TEST(ComSenha, SenhaComPontoEVirgulaOuChavesVoltaInteira) {
    for (const std::string senha : {"simples", "a;b", "x}y{z", " branco ", "p=q;r"}) {
        SCOPED_TRACE(senha);
        const std::string texto = ComSenha("ODBC;DSN=x;UID=u", senha);
        EXPECT_EQ(SenhaDaConexao(texto), senha);
        // Exactly one masked item at the end: for 'p=q;r' an unbraced value would leave ';r'
        // behind in view.
        EXPECT_EQ(semSenha(texto), "ODBC;DSN=x;UID=u;PWD=***");
    }
    // A text that already ends in a semicolon doesn't get a second one.
    EXPECT_EQ(ComSenha("ODBC;DSN=x;", "s"), "ODBC;DSN=x;PWD=s");
    EXPECT_EQ(ComSenha("ODBC;DSN=x", "a;b"), "ODBC;DSN=x;PWD={a;b}");
}

TEST(TemItemDeSenha, QualquerChaveDeSenhaEmQualquerForma) {
    // An empty PWD= still counts as a password item, so the answer is about the key being present
    // and not about its value.
    for (const char* texto :
         {"ODBC;DSN=x;PWD=p", "ODBC;DSN=x;PASSWORD=p", "ODBC;DSN=x; pwd =p",
          "ODBC;Password = p;DSN=x", "ODBC;DSN=x;PWD=", "ODBC;DSN={a;PWD=b};pwd=c"})
        EXPECT_TRUE(TemItemDeSenha(texto)) << texto;
    // The key must match whole, so PWDX doesn't count, and neither does a PWD inside a braced
    // value.
    for (const char* texto : {"ODBC;DSN=x;UID=u", "ODBC;DSN={a;PWD=b}", "ODBC;PWDX=1"})
        EXPECT_FALSE(TemItemDeSenha(texto)) << texto;
}

// Each Windows name, sent to the test server's port, is answered by FreeTDS itself (which does
// not speak PostgreSQL's protocol): the driver was found, so the name reached it.
class NomesDoWindows : public ComServidor {};

TEST_F(NomesDoWindows, ChegamAoFreeTds) {
    const char* porta = std::getenv("MOTOR_PG_PORTA");
    // Stops here because a null pointer must not be joined to a std::string below.
    ASSERT_TRUE(porta && *porta);
    for (const char* driver : {"SQL Server", "SQL Native Client", "SQL Server Native Client 11.0",
                               "ODBC Driver 17 for SQL Server", "ODBC Driver 18 for SQL Server"}) {
        // A complete text with login and password, so the attempt goes as far as the driver
        // talking to the port.
        const std::string texto = std::string("ODBC;DRIVER={") + driver +
                                  "};SERVER=127.0.0.1;Port=" + porta +
                                  ";UID=u;PWD=segredo;DATABASE=d;TDS_Version=7.4";
        try {
            // Success would mean that something other than FreeTDS answered.
            servidores.executar(texto, "SELECT 1", 10);
            ADD_FAILURE() << driver << ": conectou";
        } catch (const ErroServidor& e) {
            ASSERT_GE(e.entradas().size(), 2u) << driver;
            // rfind from position 0 matches at the start alone, so the message must begin with the
            // driver's own tag. An error from the driver manager, such as a name not found, would
            // begin differently.
            EXPECT_EQ(e.entradas().front().descricao.rfind("[FreeTDS]", 0), 0u)
                << driver << ": " << e.entradas().front().descricao;
            EXPECT_EQ(e.entradas().back().numero, ConexaoOdbcFalhou);
            // The password is looked for in the driver's messages too, not just in the layer's
            // closing entry.
            for (const auto& x : e.entradas())
                EXPECT_EQ(x.descricao.find("segredo"), std::string::npos) << x.descricao;
        }
    }
}

// The setting names the driver those names reach: here the test server's own, so a text
// written for SQL Server on Windows reaches it.
TEST_F(NomesDoWindows, ConfiguracaoEscolheODriver) {
    const char* porta = std::getenv("MOTOR_PG_PORTA");
    const char* banco = std::getenv("MOTOR_PG_BANCO");
    ASSERT_TRUE(porta && *porta);
    // The fixture's own text supplies the password: from ;PWD= to its end it is appended unchanged
    // below, so the check for npos must come before substr.
    const size_t pwd = base_.find(";PWD=");
    ASSERT_NE(pwd, std::string::npos);
    const std::string texto = std::string("ODBC;DRIVER={SQL Server};SERVER=127.0.0.1;Port=") +
                              porta + ";DATABASE=" + (banco && *banco ? banco : "motor_teste") +
                              ";UID=motor_teste" + base_.substr(pwd);
    // Set before the connection is made, since the driver is chosen from it. It applies to the
    // whole process.
    ASSERT_EQ(setenv(VariavelDriverSqlServer, "PostgreSQL Unicode", 1), 0);
    try {
        Resultado r = servidores.executar(texto, "SELECT 7 AS A", 10);
        EXPECT_EQ(r.primeiro()->linhas.at(0).at(0).longo(base::Regional::brasileiro()), 7);
    } catch (const ErroServidor& e) {
        // Catching the error here lets the test go on to the unsetenv below, so later tests don't
        // inherit the setting.
        ADD_FAILURE() << e.entradas().front().descricao;
    }
    unsetenv(VariavelDriverSqlServer);
    // With the variable gone, the choice must fall back to the default, which shows that the
    // earlier value was not remembered.
    EXPECT_EQ(driverSqlServerInstalado(), DriverSqlServerPadrao);
}

}  // namespace

}  // namespace motor::odbc::teste
