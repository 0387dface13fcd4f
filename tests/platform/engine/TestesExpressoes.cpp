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

TEST_F(Expressoes, DataGravadaComoSerialELidaComoData) {
    auto rs = db->OpenRecordset("TABELA_UM", dbOpenSnapshot);
    EXPECT_EQ(rs->Fields("DATA").Value(), base::Valor(base::DataSerial{46374}));
}

}  // namespace
}  // namespace motor::teste
