// The Con_ builders as pure text, Access and SQL Server side by side.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/Erro.h"
#include "data/dialect/ConstrutoresSql.h"

namespace {

using dados::ConstrutoresSql;

const base::Regional kBrasileiro = base::Regional::brasileiro();

// The builders of one database kind under Brazilian settings.
class Dialeto : public ConstrutoresSql {
  public:
    explicit Dialeto(int32_t tipo) : ConstrutoresSql(dados::Dialeto{tipo, kBrasileiro}) {}
};

// The examples write every blank as a middle dot; this turns them back into blanks.
std::string b(std::string s) {
    const std::string ponto = "\u00B7";
    for (size_t p; (p = s.find(ponto)) != std::string::npos;) s.replace(p, ponto.size(), " ");
    return s;
}

struct Caso {
    const char* nome;
    std::function<std::string(const ConstrutoresSql&)> construir;
    std::string access;
    std::string sqlServer;
};

void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nome;
}

class ConstrutoresPorDialeto : public testing::TestWithParam<Caso> {};

TEST_P(ConstrutoresPorDialeto, EscreveCadaDialeto) {
    const Caso& c = GetParam();
    EXPECT_EQ(c.construir(Dialeto(0)), b(c.access)) << "Access";
    EXPECT_EQ(c.construir(Dialeto(1)), b(c.sqlServer)) << "SQL Server";
}

using C = const ConstrutoresSql&;

const Caso kExpressoes[] = {
    {"TextoComApostrofo", [](C d) { return d.Con_Texto("D'ÁVILA"); }, "·'D''ÁVILA'·",
     "·'D''ÁVILA'·"},
    {"TextoVazio", [](C d) { return d.Con_Texto(""); }, "·''·", "·''·"},
    {"CaracterEspecial", [](C d) { return d.Con_CaracterEspecial("'*PARAFUSO?*'"); },
     "'*PARAFUSO?*'", "'%PARAFUSO_%'"},
    {"BooleanVerdadeiro", [](C d) { return d.Con_Boolean(true); }, "·TRUE·", "·1·"},
    {"BooleanFalso", [](C d) { return d.Con_Boolean(false); }, "·FALSE·", "·0·"},
    {"Not", [](C d) { return d.Con_Not("ATIVO"); }, "·NOT·ATIVO·", "·~·ATIVO·"},
    {"IsNullNot", [](C d) { return d.Con_IsNull("PRECO", true); }, "·NOT··ISNULL(PRECO)·",
     "·PRECO·IS··NOT··NULL·"},
    {"IsNull", [](C d) { return d.Con_IsNull("PRECO"); }, "·ISNULL(PRECO)·", "·PRECO·IS··NULL·"},
    {"IIf", [](C d) { return d.Con_IIf("A>0", "1", "0"); }, "·IIF(A>0,1,0)·",
     "·(CASE·WHEN·A>0·THEN·1·ELSE·0·END)·"},
    {"IIfAberto", [](C d) { return d.Con_IIf("A>0", "1", "0", true); }, "·IIF(A>0,1,0",
     "·(CASE·WHEN·A>0·THEN·1·ELSE·0"},
    {"IsDate", [](C d) { return d.Con_IsDate("X"); }, "·ISDATE(X)·", "·ISDATE(X)·"},
    {"Inteiro", [](C d) { return d.Con_Inteiro("X"); }, "·Int(X)·", "·CONVERT(INT,(X),·1)·"},
    {"Val", [](C d) { return d.Con_Val("X"); }, "·VAL(X)·",
     "·CONVERT(INT,·LEFT(X,PATINDEX('%[^0-9]%',X+'·')-1))·"},
    {"Mid", [](C d) { return d.Con_Mid("X", "2", "3"); }, "·MID(X,2,3)·", "·SUBSTRING(X,2,3)·"},
    {"InStrComInicio", [](C d) { return d.Con_InStr("DESCRICAO", "O'K", 3); },
     "·INSTR(3,DESCRICAO,'OK')·", "·CHARINDEX('OK',DESCRICAO,3)·"},
    {"InStrSemInicio", [](C d) { return d.Con_InStr("DESCRICAO", "O'K"); },
     "·INSTR(DESCRICAO,'OK')·", "·CHARINDEX('OK',DESCRICAO)·"},
    {"IsNumeric", [](C d) { return d.Con_IsNumeric("X"); }, "·ISNUMERIC(X)·=·TRUE",
     "·ISNUMERIC(X)·=·1"},
    {"IsNumericFalso", [](C d) { return d.Con_IsNumeric("X", false); }, "·ISNUMERIC(X)·=·FALSE",
     "·ISNUMERIC(X)·=·0"},
    {"ASC", [](C d) { return d.Con_ASC("X"); }, "·ASC(X)·", "·ASCII(X)·"},
    {"DateDiffMeses", [](C d) { return d.Con_DateDiff(1, "DATA_INCLUSAO", "DATA_ATUALIZADO"); },
     "·DATEDIFF('M',DATA_INCLUSAO,DATA_ATUALIZADO)·",
     "·DATEDIFF(MONTH,DATA_INCLUSAO,DATA_ATUALIZADO)·"},
    {"DateDiffDias", [](C d) { return d.Con_DateDiff(0, "A", "B"); }, "·DATEDIFF('D',A,B)·",
     "·DATEDIFF(DAY,A,B)·"},
    {"DateDiffDesconhecido", [](C d) { return d.Con_DateDiff(3, "A", "B"); }, "", ""},
    {"DateAddAnos", [](C d) { return d.Con_DateAdd(2, "1", "D"); }, "·DATEADD('YYYY',1,D)·",
     "·DATEADD(YEAR,1,D)·"},
    {"DateAddNegativo", [](C d) { return d.Con_DateAdd(-1, "1", "D"); }, "", ""},
    {"DateDiffAnos", [](C d) { return d.Con_DateDiff(2, "A", "B"); }, "·DATEDIFF('YYYY',A,B)·",
     "·DATEDIFF(YEAR,A,B)·"},
    {"DateAddDias", [](C d) { return d.Con_DateAdd(0, "1", "D"); }, "·DATEADD('D',1,D)·",
     "·DATEADD(DAY,1,D)·"},
    {"DateAddMeses", [](C d) { return d.Con_DateAdd(1, "1", "D"); }, "·DATEADD('M',1,D)·",
     "·DATEADD(MONTH,1,D)·"},
    {"Now", [](C d) { return d.Con_Now(); }, "·NOW()·", "·GETDATE()·"},
    {"Idioma", [](C d) { return d.Con_Idioma(); }, "", "·SET·LANGUAGE·'English'·"},
    {"Trim", [](C d) { return d.Con_Trim("X"); }, "·Trim(X)·", "·LTrim(RTrim(X))·"},
    {"Ucase", [](C d) { return d.Con_Ucase("X"); }, "·UCASE(X)·", "·UPPER(X)·"},
    {"Str", [](C d) { return d.Con_Str("X"); }, "·X·", "·Str(X)·"},
    {"Money", [](C d) { return d.Con_Money("X"); }, "X", "·CONVERT(MONEY,X)·"},
    {"ValorMilharEDecimal", [](C d) { return d.Con_Valor(base::Valor("1.234,56")); }, "1234.56",
     "(1234.56)"},
    {"ValorSoPonto", [](C d) { return d.Con_Valor(base::Valor("1234.56")); }, "1234.56",
     "(1234.56)"},
    {"ValorDivisao", [](C d) { return d.Con_Valor(base::Valor("12,5"), true); }, "12.5",
     "('12.5')"},
    {"ValorNegativo", [](C d) { return d.Con_Valor(base::Valor(int32_t{-3})); }, "-3", "(-3)"},
    {"ValorNumeroRegional", [](C d) { return d.Con_Valor(base::Valor(12.5)); }, "12.5", "(12.5)"},
    {"DataHoraCompleta",
     [](C d) { return d.Con_DataHora("31/01/2024 10:20:30", true, true, true); },
     "·CDBL(CVDATE('31/01/2024·10:20:30'))·", "·'2024/01/31·10:20:30'·"},
    {"DataHoraSemHora",
     [](C d) { return d.Con_DataHora("31/01/2024 10:20:30", false, true, true); },
     "·CDBL(CVDATE('31/01/2024'))·", "·'2024/01/31'·"},
    {"DataHoraSemFormatacao", [](C d) { return d.Con_DataHora("1/2/2024", false, false, true); },
     "·CDBL(CVDATE('1/2/2024'))·", "·'2024/02/01'·"},
    {"DataHoraSemApostrofo", [](C d) { return d.Con_DataHora("01/02/2024", false, true, false); },
     "·CDBL(CVDATE(01/02/2024))·", "·2024/02/01·"},
    {"DataHoraSoHora",
     [](C d) { return d.Con_DataHora("31/01/2024 10:20:30", true, true, true, true); },
     "·CDBL(CVDATE('10:20:30'))·", "·'10:20:30'·"},
    {"DataHoraSoHoraSemHora",
     [](C d) { return d.Con_DataHora("31/01/2024 10:20:30", false, true, true, true); },
     "·CDBL(CVDATE('31/01/2024·10:20:30'))·", "·'31/01/2024·10:20:30'·"},
    {"DataLiteral", [](C d) { return d.Con_Data("31/01/2024"); },
     "DateValue(CDBL(CVDATE('31/01/2024')))", "CAST('2024/01/31'·AS·DATE)"},
    {"DataColunaComAlias", [](C d) { return d.Con_Data("DATA_INCLUSAO", "DIA"); },
     "DateValue(DATA_INCLUSAO)·AS·DIA", "CAST(DATA_INCLUSAO·AS·DATE)·AS·DIA"},
};
INSTANTIATE_TEST_SUITE_P(Expressoes, ConstrutoresPorDialeto, testing::ValuesIn(kExpressoes),
                         [](const auto& info) { return std::string(info.param.nome); });

const std::string kB =
    "))·WHEN·1·THEN·1·WHEN·2·THEN·1·WHEN·3·THEN·2·WHEN·4·THEN·2·WHEN·5·THEN·3·WHEN·6·THEN·3·"
    "WHEN·7·THEN·4·WHEN·8·THEN·4·WHEN·9·THEN·5·WHEN·10·THEN·5·WHEN·11·THEN·6·WHEN·12·THEN·6·"
    "END))·";

std::function<std::string(C)> formato(int32_t tipo) {
    return [tipo](C d) { return d.Con_Format("DATA_INCLUSAO", tipo); };
}

const Caso kFormatos[] = {
    {"F0", formato(0), "·FORMAT(DATA_INCLUSAO,'DD')·", "·DATEPART(DAY,DATA_INCLUSAO)·"},
    {"F1", formato(1), "·FORMAT(DATA_INCLUSAO,'W')·", "·DATEPART(WEEKDAY,DATA_INCLUSAO)·"},
    {"F2", formato(2), "·FORMAT(DATA_INCLUSAO,'WW')·", "·DATEPART(WEEK,DATA_INCLUSAO)·"},
    {"F3", formato(3), "·FORMAT(DATA_INCLUSAO,'MM/DD')·",
     "·RIGHT(CONVERT(VARCHAR,DATA_INCLUSAO,·111),5)·"},
    {"F4", formato(4), "·FORMAT(DATA_INCLUSAO,'MMDD')·",
     "·RIGHT(CONVERT(VARCHAR,DATA_INCLUSAO,·112),4)·"},
    {"F5", formato(5), "·FORMAT(DATA_INCLUSAO,'MM')·",
     "·LEFT(CONVERT(VARCHAR,DATA_INCLUSAO,·110),2)·"},
    {"F6", formato(6), "·FORMAT(DATA_INCLUSAO,'MM/YYYY')·",
     "·RIGHT(CONVERT(VARCHAR,DATA_INCLUSAO,·103),7)·"},
    {"F7", formato(7), "·FORMAT(DATA_INCLUSAO,'MMMM/YYYY')·",
     "·CONVERT(VARCHAR,DATENAME(MONTH,DATA_INCLUSAO)·+·'/'·+·DATENAME(YEAR,DATA_INCLUSAO))·"},
    {"F8", formato(8), "·FORMAT(DATA_INCLUSAO,'YYYY')·",
     "·CONVERT(VARCHAR,DATEPART(YEAR,DATA_INCLUSAO))·"},
    {"F9", formato(9), "·FORMAT(DATA_INCLUSAO,'YYYY/MM')·",
     "·CONVERT(VARCHAR(7),DATA_INCLUSAO,·111)·"},
    {"F10", formato(10), "·FORMAT(DATA_INCLUSAO,'YYYYMM')·",
     "·CONVERT(VARCHAR(6),DATA_INCLUSAO,·112)·"},
    {"F11", formato(11),
     "·FORMAT(DATA_INCLUSAO,'YYYY/')·&·CHOOSE(FORMAT(DATA_INCLUSAO,'M'),1,1,2,2,3,3,4,4,5,5,6,6)·",
     "·CONVERT(VARCHAR,DATEPART(YEAR,DATA_INCLUSAO))·+·'/'·+·CONVERT(VARCHAR,(CASE·CONVERT("
     "VARCHAR,DATEPART(MONTH,DATA_INCLUSAO" +
         kB},
    {"F12", formato(12), "·FORMAT(DATA_INCLUSAO,'YYYY/Q')·",
     "·CONVERT(VARCHAR,DATEPART(YEAR,DATA_INCLUSAO))·+·'/'·+·CONVERT(VARCHAR,DATEPART(QUARTER,"
     "DATA_INCLUSAO))·"},
    {"F13", formato(13),
     "·FORMAT(DATA_INCLUSAO,'YYYY/')·&·IIF(FORMAT(DATA_INCLUSAO,'Q')·<=·2,·1,·2)·",
     "·CONVERT(VARCHAR,DATEPART(YEAR,DATA_INCLUSAO))·+·'/'·+·CONVERT(VARCHAR,(CASE·WHEN·CONVERT("
     "VARCHAR,DATEPART(QUARTER,DATA_INCLUSAO))·<=·2·THEN·'1'·ELSE·'2'·END))·"},
    {"F14", formato(14), "·FORMAT(DATA_INCLUSAO,'Q')·",
     "·CONVERT(VARCHAR,DATEPART(QUARTER,DATA_INCLUSAO))·"},
    {"F15", formato(15), "·FORMAT(DATA_INCLUSAO,'Q/YYYY')·",
     "·CONVERT(VARCHAR,DATEPART(QUARTER,DATA_INCLUSAO))·+·'/'·+·CONVERT(VARCHAR,DATEPART(YEAR,"
     "DATA_INCLUSAO))·"},
    {"F16", formato(16), "·FORMAT(DATA_INCLUSAO,'DD/MM/YYYY')·",
     "·CONVERT(VARCHAR,DATA_INCLUSAO,·103)·"},
    {"F18", formato(18), "·FORMAT(DATA_INCLUSAO,'DD/MM/YYYY·HH:MM:SS')·",
     "·CONVERT(VARCHAR,DATA_INCLUSAO,·103)·+·'·'·+·CONVERT(VARCHAR,DATA_INCLUSAO,·08)·"},
    {"F17", formato(17), "·FORMAT(DATA_INCLUSAO,'YYYY/MM/DD')·",
     "·CONVERT(VARCHAR,DATA_INCLUSAO,·111)·"},
    {"F19", formato(19), "·FORMAT(DATA_INCLUSAO,'YYYY/MM/DD·HH:MM:SS')·",
     "·CONVERT(VARCHAR,DATA_INCLUSAO,·111)·+·'·'·+·CONVERT(VARCHAR,DATA_INCLUSAO,·08)·"},
    {"F20", formato(20), "·FORMAT(DATA_INCLUSAO,'HH')·", "·DATEPART(HOUR,DATA_INCLUSAO)·"},
    {"F21", formato(21), "·FORMAT(DATA_INCLUSAO,'HH:MM:SS')·",
     "·CONVERT(VARCHAR,DATA_INCLUSAO,·08)·"},
    {"F22", formato(22), "·FORMAT(DATA_INCLUSAO,'0')·", "·CONVERT(INT,DATA_INCLUSAO)·"},
    {"F23", formato(23), "·FORMAT(DATA_INCLUSAO,'STANDARD')·", "·CONVERT(MONEY,DATA_INCLUSAO)·"},
    {"F24", formato(24), "·FORMAT(DATA_INCLUSAO,'CURRENCY')·", "·CONVERT(MONEY,DATA_INCLUSAO)·"},
    {"F25", formato(25), "·FORMAT(DATA_INCLUSAO,'MMMM')·", "·DATENAME(MONTH,DATA_INCLUSAO)·"},
    {"F26", formato(26), "·IIF(FORMAT(DATA_INCLUSAO,'Q')·<=·2,·1,·2)·",
     "·CONVERT(VARCHAR,(CASE·WHEN·CONVERT(VARCHAR,DATEPART(QUARTER,DATA_INCLUSAO))·<=·2·THEN·'1'"
     "·ELSE·'2'·END))·"},
    {"F27", formato(27), "·CHOOSE(FORMAT(DATA_INCLUSAO,'M'),1,1,2,2,3,3,4,4,5,5,6,6)·",
     "·CONVERT(VARCHAR,(CASE·CONVERT(VARCHAR,DATEPART(MONTH,DATA_INCLUSAO" + kB},
    {"F28", formato(28), "", ""},
    {"FMenos1", formato(-1), "", ""},
    {"Zero3", [](C d) { return d.Con_FormatZero("VALOR", 3); }, "·FORMAT(VALOR,'000')·",
     "·SUBSTRING(CONVERT(VARCHAR,'1000'·+·VALOR),2,3)·"},
    {"Zero0", [](C d) { return d.Con_FormatZero("VALOR", 0); }, "·FORMAT(VALOR,'')·",
     "·SUBSTRING(CONVERT(VARCHAR,'1'·+·VALOR),2,0)·"},
    {"CasasDecimais", [](C d) { return d.Con_FormatCasasDecimais("VALOR", 2); },
     "·FORMAT(VALOR,'0.00')·", "·CAST·(VALOR·AS·NUMERIC(12,2)·)·"},
    {"TextoEmValorMonetario", [](C d) { return d.Con_FormatTextoEmValor("VALOR", true, 2); },
     "·FORMAT(VALOR/100,'CURRENCY')·",
     "·'R$'·+··REPLACE(CAST(·CAST(REPLACE(VALOR,·'.',·'')·AS·MONEY)/100·AS·NUMERIC(10,·2)),·'.'"
     ",·',')·"},
    {"TextoEmValorSemDivisor", [](C d) { return d.Con_FormatTextoEmValor("VALOR"); },
     "·FORMAT(VALOR,'STANDARD')·",
     "·REPLACE(CAST(·CAST(REPLACE(VALOR,·'.',·'')·AS·MONEY)·AS·NUMERIC(10,·2)),·'.',·',')·"},
};
INSTANTIATE_TEST_SUITE_P(Formatos, ConstrutoresPorDialeto, testing::ValuesIn(kFormatos),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(ConstrutoresSql, ContagemNegativaDeZerosEErro) {
    for (int32_t tipo : {0, 1}) {
        Dialeto d(tipo);
        EXPECT_THROW(d.Con_FormatZero("V", -1), base::Erro);
        EXPECT_THROW(d.Con_FormatTextoEmValor("V", false, -1), base::Erro);
    }
    EXPECT_THROW(Dialeto(0).Con_FormatCasasDecimais("V", -1), base::Erro);
    // On SQL Server the count is written as a number, no run of zeros is made.
    EXPECT_EQ(Dialeto(1).Con_FormatCasasDecimais("V", -1), " CAST (V AS NUMERIC(12,-1) ) ");
}

TEST(ConstrutoresSql, ValorNuloEErroDeNulo) {
    try {
        Dialeto(0).Con_Valor(base::Valor::nulo());
        FAIL() << "Null deve falhar";
    } catch (const base::Erro& e) {
        EXPECT_EQ(e.numero(), base::erros::UsoInvalidoDeNulo);
    }
}

TEST(ConstrutoresSql, DataInvalidaEErroDeTipo) {
    for (int32_t tipo : {0, 1}) {
        try {
            Dialeto(tipo).Con_DataHora("amanhã", false, true, true);
            FAIL() << "texto que não é data deve falhar";
        } catch (const base::Erro& e) {
            EXPECT_EQ(e.numero(), base::erros::TiposIncompativeis);
        }
    }
}

}  // namespace
