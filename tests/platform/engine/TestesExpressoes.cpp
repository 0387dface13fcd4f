// Access expressions run through the engine on a database file: functions, wildcards, dates,
// "&", TRUE, ISNULL, and text compared without regard to case, accented letters included.
#include "Apoio.h"
#include "NomeCaso.h"

namespace motor::teste {
namespace {

struct CasoExpressao {
    const char* expressao;
    const char* resultado;  // as the runtime writes the value; "Nulo" for Null
};

void PrintTo(const CasoExpressao& caso, std::ostream* saida) {
    *saida << caso.expressao << " -> \"" << caso.resultado << "\"";
}

class Expressoes : public TesteMotor, public ::testing::WithParamInterface<CasoExpressao> {
  protected:
    void SetUp() override {
        db = criar();
        executar(*db, {"CREATE TABLE TABELA_UM (ID LONG, NOME TEXT(20), DATA DATETIME)",
                       "INSERT INTO TABELA_UM (ID, NOME, DATA) VALUES (1, 'Água Mineral', "
                       "CDBL(CVDATE('18/12/2026')))"});
    }
    std::unique_ptr<Database> db;
};

TEST_P(Expressoes, TemOResultadoDoAccess) {
    auto rs = db->OpenRecordset(
        std::string("SELECT ") + GetParam().expressao + " AS R FROM TABELA_UM", dbOpenSnapshot);
    const base::Valor& v = rs->Fields("R").Value();
    EXPECT_EQ(v.eNulo() ? std::string("Nulo") : v.texto(base::Regional::brasileiro()),
              GetParam().resultado)
        << GetParam().expressao;
}

const CasoExpressao casos[] = {
    {"'Ab' & 'c'", "Abc"},
    {"'a' & NULL", "a"},
    {"ID & ''", "1"},
    {"TRUE", "-1"},
    {"FALSE", "0"},
    {"ISNULL(NULL)", "-1"},
    {"ISNULL(NOME)", "0"},
    {"LEFT(NOME, 4)", "Água"},
    {"MID(NOME, 6, 3)", "Min"},
    {"INSTR(NOME, 'Min')", "6"},
    {"UCASE(NOME)", "ÁGUA MINERAL"},
    {"TRIM('  x ')", "x"},
    {"IIF(ID > 2, 'a', 'b')", "b"},
    {"IIF(NOME = 'ÁGUA MINERAL', 1, 0)", "1"},
    {"IIF(NOME = 'agua mineral', 1, 0)", "0"},
    {"IIF(NOME LIKE '*MINER*', 1, 0)", "1"},
    {"IIF(NOME LIKE 'água*', 1, 0)", "1"},
    {"IIF('50%' LIKE '50%', 1, 0)", "1"},
    {"IIF('500' LIKE '50%', 1, 0)", "0"},
    {"IIF('a1' LIKE 'a#', 1, 0)", "1"},
    {"IIF('ab' LIKE 'a?', 1, 0)", "1"},
    {"IIF('b' LIKE '[a-c]', 1, 0)", "1"},
    {"IIF('b' LIKE '[!a-c]', 1, 0)", "0"},
    {"CDBL(CVDATE('18/12/2026'))", "46374"},
    {"CDBL(DATA)", "46374"},
    {"IIF(DATA = #12/18/2026#, 1, 0)", "1"},
    {"DATEDIFF('d', #12/01/2026#, DATA)", "17"},
    {"VAL('12.5abc')", "12,5"},
    {"FORMAT(5, '00')", "05"},
    {"NULL", "Nulo"},
};

INSTANTIATE_TEST_SUITE_P(Casos, Expressoes, ::testing::ValuesIn(casos), [](const auto& info) {
    return ::teste::nomeCaso(info.param.expressao, info.index);
});

// Values as the desktop engine gives them, under Brazilian settings (DATA holds 18/12/2026, a
// Friday): a date keeps its type through MAX, MIN, &, CSTR, DATEADD, IIF and CDATE (a serial
// was shown: 46374); FORMAT's named formats and the day's and month's names; VAL of
// hexadecimal and octal numbers.
const CasoExpressao comoODesktop[] = {
    {"MAX(DATA)", "18/12/2026"},
    {"MIN(DATA)", "18/12/2026"},
    {"DATA & ''", "18/12/2026"},
    {"'Dia ' & DATA", "Dia 18/12/2026"},
    {"CSTR(DATA)", "18/12/2026"},
    {"CSTR(DATEADD('d', 1, DATA))", "19/12/2026"},
    {"DATEADD('m', 1, DATA) & ''", "18/01/2027"},
    {"IIF(TRUE, DATA, NULL)", "18/12/2026"},
    {"IIF(FALSE, NULL, DATA + 1)", "19/12/2026"},
    {"CDATE('13/01/2024')", "13/01/2024"},
    {"CSTR(CDATE('13/01/2024'))", "13/01/2024"},
    {"DATESERIAL(2024, 2, 30) & ''", "01/03/2024"},
    {"FORMAT(DATA)", "18/12/2026"},
    {"FORMAT(0.5, 'Percent')", "50,00%"},
    {"FORMAT(1234.5, 'Fixed')", "1234,50"},
    {"FORMAT(1234.5, 'Standard')", "1.234,50"},
    {"FORMAT(1234.5, 'Currency')", "R$ 1.234,50"},
    {"FORMAT(1234.5, 'Scientific')", "1,23E+03"},
    {"FORMAT(1234.5, 'General Number')", "1234,5"},
    {"FORMAT(1, 'True/False')", "Verdadeiro"},
    {"FORMAT(#12/18/2026#, 'dddd')", "sexta-feira"},
    {"FORMAT(#12/18/2026#, 'ddd dd/mm')", "sex 18/12"},
    {"FORMAT(#12/18/2026#, 'mmmm')", "dezembro"},
    {"FORMAT(DATA, 'Long Date')", "sexta-feira, 18 de dezembro de 2026"},
    {"FORMAT(DATA, 'Short Date')", "18/12/2026"},
    {"FORMAT(DATA, 'Medium Date')", "18-dez-26"},
    {"VAL('&H10')", "16"},
    {"VAL('&O17')", "15"},
    {"VAL('&HFFFF')", "-1"},
};

INSTANTIATE_TEST_SUITE_P(ComoODesktop, Expressoes, ::testing::ValuesIn(comoODesktop),
                         [](const auto& info) {
                             return ::teste::nomeCaso(info.param.expressao, info.index);
                         });

// A date written into a text field is its date text in the regional form, as the desktop
// engine writes it (the serial's text "45352" was written).
TEST_F(Expressoes, DataGravadaNumCampoDeTextoESeuTextoDeData) {
    executar(*db, {"UPDATE TABELA_UM SET NOME = DATESERIAL(2024, 2, 30)",
                   "INSERT INTO TABELA_UM (ID, NOME) VALUES (2, #1/31/2024# + 1)"});
    auto rs = db->OpenRecordset("SELECT ID, NOME FROM TABELA_UM ORDER BY ID", dbOpenSnapshot);
    EXPECT_EQ(rs->Fields("NOME").Value(), base::Valor("01/03/2024"));
    rs->MoveNext();
    EXPECT_EQ(rs->Fields("NOME").Value(), base::Valor("01/02/2024"));
}

TEST_F(Expressoes, DataGravadaComoSerialELidaComoData) {
    auto rs = db->OpenRecordset("TABELA_UM", dbOpenSnapshot);
    EXPECT_EQ(rs->Fields("DATA").Value(), base::Valor(base::DataSerial{46374}));
}

}  // namespace
}  // namespace motor::teste
