// The expression builders: functions, literals, conditions and wildcards in either dialect.
#include <optional>
#include <string>

#include "base/Datas.h"
#include "base/Erro.h"
#include "base/Texto.h"
#include "data/dialect/ConstrutoresSql.h"

namespace dados {

namespace {

// `n` with a leading zero below 10.
void doisDigitos(std::string& texto, int32_t n) {
    if (n < 10) texto += '0';
    // The character arithmetic below copes with two digits at most, so a number outside 0 to 99 is
    // written whole by to_string.
    if (n < 0 || n > 99) {
        texto += std::to_string(n);
        return;
    }
    if (n >= 10) texto += static_cast<char>('0' + n / 10);
    texto += static_cast<char>('0' + n % 10);
}

// The date text in the pattern pieces DD, MM, YYYY, HH, MM (minutes) and SS.
std::string escreverDataSemGuardar(double serial, bool anoPrimeiro, bool comData, bool comHora) {
    base::PartesData p = base::Partes(serial);
    std::string ano = std::to_string(p.ano);
    // Years are padded to four digits, 987 becoming "0987". The size test comes before the
    // subtraction because the sizes are unsigned: a five-digit year would wrap round to a huge
    // count of zeros.
    ano.insert(0, ano.size() < 4 ? 4 - ano.size() : 0, '0');
    std::string texto;
    if (comData) {
        if (anoPrimeiro) {
            texto += ano + "/";
            doisDigitos(texto, p.mes);
            texto += '/';
            doisDigitos(texto, p.dia);
        } else {
            doisDigitos(texto, p.dia);
            texto += '/';
            doisDigitos(texto, p.mes);
            texto += "/" + ano;
        }
    }
    if (comHora) {
        // The blank parts date from time, so a text with the time alone starts directly at the
        // hour: "14:05:09", against "05/03/2024 14:05:09" with both.
        if (!texto.empty()) texto += ' ';
        doisDigitos(texto, p.hora);
        texto += ':';
        doisDigitos(texto, p.minuto);
        texto += ':';
        doisDigitos(texto, p.segundo);
    }
    return texto;
}

// The same, the last one kept: an update run writes the same date for every product.
std::string escreverData(double serial, bool anoPrimeiro, bool comData, bool comHora) {
    struct Escrita {
        double serial;
        bool anoPrimeiro, comData, comHora;
        std::string texto;
    };
    // One entry per thread, so threads share nothing here and need no lock. It stays empty until
    // the thread's first call.
    thread_local std::optional<Escrita> ultima;
    // The three flags belong to the key as much as the serial does: the same day is "2024/03/05"
    // or "05/03/2024" depending on anoPrimeiro. A new input that changes the text must be compared
    // here too, or a stale text would be returned.
    if (!ultima || ultima->serial != serial || ultima->anoPrimeiro != anoPrimeiro ||
        ultima->comData != comData || ultima->comHora != comHora)
        ultima = Escrita{serial, anoPrimeiro, comData, comHora,
                         escreverDataSemGuardar(serial, anoPrimeiro, comData, comHora)};
    // Returned as a copy, so the next call may overwrite the kept entry without touching a text
    // already handed out.
    return ultima->texto;
}

}  // namespace

std::string ConstrutoresSql::Con_Boolean(bool vTrue) const {
    // Transact-SQL has no TRUE or FALSE literal; 1 and 0 are what a bit column is compared with or
    // set to.
    if (eSqlServer()) return vTrue ? " 1 " : " 0 ";
    return vTrue ? " TRUE " : " FALSE ";
}

std::string ConstrutoresSql::Con_Not(const std::string& vCampo) const {
    // On SQL Server "~" flips the bits of a value, which amounts to a logical not just for a bit
    // column. The operand must therefore be a bit there, not a condition.
    return (eSqlServer() ? " ~ " : " NOT ") + vCampo + " ";
}

std::string ConstrutoresSql::Con_IsNull(const std::string& vExpressao, bool vNot) const {
    // The two syntaxes cannot be swapped: ISNULL with one argument is a test in Access, while the
    // SQL Server function of that name takes two arguments and replaces a null.
    if (eSqlServer()) return " " + vExpressao + " IS " + (vNot ? " NOT " : "") + " NULL ";
    return std::string(vNot ? " NOT " : "") + " ISNULL(" + vExpressao + ") ";
}

std::string ConstrutoresSql::Con_IIf(const std::string& vExpressao,
                                     const std::string& vParteVerdadeira,
                                     const std::string& vParteFalsa, bool vNaoFinalizar) const {
    // With vNaoFinalizar the expression is left open, and the caller must close it in the same
    // dialect: END and a parenthesis on SQL Server, a parenthesis alone on Access. Closed, a
    // sample reads " (CASE WHEN A=1 THEN 2 ELSE 3 END) " or " IIF(A=1,2,3) ".
    if (eSqlServer()) {
        return " (CASE WHEN " + vExpressao + " THEN " + vParteVerdadeira + " ELSE " + vParteFalsa +
               (vNaoFinalizar ? "" : " END) ");
    }
    return " IIF(" + vExpressao + "," + vParteVerdadeira + "," + vParteFalsa +
           (vNaoFinalizar ? "" : ") ");
}

std::string ConstrutoresSql::Con_DataHora(const std::string& vExpressao, bool vComHora,
                                          bool vComFormatacao, bool vComApostrofe,
                                          bool vSoHora) const {
    const std::string q = vComApostrofe ? "'" : "";
    // Here the text goes through unread and Access interprets it when the statement runs, so a bad
    // date raises nothing at this point. On SQL Server the text is parsed below whatever
    // vComFormatacao says.
    if (!eSqlServer() && !vComFormatacao) return " CDBL(CVDATE(" + q + vExpressao + q + ")) ";

    std::optional<double> serial = base::LerData(vExpressao, dialeto_.regional);
    if (!serial) {
        throw base::Erro(base::erros::TiposIncompativeis,
                         "Tipos incompatíveis: \"" + vExpressao + "\" não é uma data.",
                         "Camada_BaseDados.Con_DataHora");
    }
    // The time of day alone needs both vSoHora and vComHora. With vSoHora but no vComHora the text
    // comes from base::TextoData and the regional settings instead of the fixed patterns.
    if (!vSoHora) return Con_DataHoraSerial(*serial, vComHora, vComApostrofe);
    const std::string f = vComHora ? escreverData(*serial, false, false, true)
                                   : base::TextoData(*serial, dialeto_.regional);
    if (eSqlServer()) return " " + q + f + q + " ";
    return " CDBL(CVDATE(" + q + f + q + ")) ";
}

std::string ConstrutoresSql::Con_DataHoraSerial(double serial, bool vComHora,
                                                bool vComApostrofe) const {
    const std::string q = vComApostrofe ? "'" : "";
    // The dialect decides the order of the pieces: 5 March 2024 becomes '2024/03/05' for SQL
    // Server and '05/03/2024' inside CVDATE for Access.
    const std::string f = escreverData(serial, eSqlServer(), true, vComHora);
    if (eSqlServer()) return " " + q + f + q + " ";
    return " CDBL(CVDATE(" + q + f + q + ")) ";
}

std::string ConstrutoresSql::Con_Data(const std::string& vExpressao,
                                      const std::string& vAlias) const {
    std::string e = vExpressao;
    // Ten characters is the length of "05/03/2024". A text that short with a slash is taken as a
    // date and rewritten as a quoted literal, so it must be readable as one; a column name or a
    // longer expression goes on as it came.
    if (base::Len(e) <= 10 && base::InStr(e, "/") > 0) e = Con_DataHora(e, false, true, true);
    // Trim drops the blanks Con_DataHora puts round its literal, which keeps the promise of no
    // blank at either end.
    std::string r =
        eSqlServer() ? "CAST(" + base::Trim(e) + " AS DATE)" : "DateValue(" + base::Trim(e) + ")";
    if (!vAlias.empty()) r += " AS " + vAlias;
    return r;
}

std::string ConstrutoresSql::Con_IsDate(const std::string& vExpressao) const {
    return " ISDATE(" + vExpressao + ") ";
}

std::string ConstrutoresSql::Con_Valor(const base::Valor& vValor, bool vDivisao) const {
    std::string t = vValor.texto(dialeto_.regional);
    // With both signs present the points are taken as thousands separators and go first:
    // "1.234,56" becomes "1234,56" and then "1234.56". In the opposite order the decimal comma
    // would already be a point and be lost with the others.
    if (base::InStr(t, ",") > 0 && base::InStr(t, ".") > 0) t = base::Replace(t, ".", "");
    t = base::Replace(t, ",", ".");
    if (!eSqlServer()) return t;
    if (vDivisao) t = "'" + t + "'";
    // The parentheses keep a negative number apart from a minus before it: 5-(-2) is a
    // subtraction, whereas 5--2 would start a comment in Transact-SQL.
    return "(" + t + ")";
}

std::string ConstrutoresSql::Con_Texto(const std::string& vExpressao) const {
    // An apostrophe inside the text would end the literal, so each is doubled: D'Agua is written
    // as 'D''Agua'.
    return " '" + base::Replace(vExpressao, "'", "''") + "' ";
}

std::string ConstrutoresSql::Con_Inteiro(const std::string& vExpressao) const {
    if (eSqlServer()) return " CONVERT(INT,(" + vExpressao + "), 1) ";
    return " Int(" + vExpressao + ") ";
}

std::string ConstrutoresSql::Con_Val(const std::string& vExpressao) const {
    if (eSqlServer()) {
        // PATINDEX gives the place of the first character that is not a digit, and the added blank
        // makes sure there is one. '12AB' gives 3, so LEFT takes 2 characters and the result is
        // 12; '123' gives 4 and keeps all three digits. Without the blank an all-digit text would
        // give 0, and LEFT would get a length of -1.
        return " CONVERT(INT, LEFT(" + vExpressao + ",PATINDEX('%[^0-9]%'," + vExpressao +
               "+' ')-1)) ";
    }
    return " VAL(" + vExpressao + ") ";
}

std::string ConstrutoresSql::Con_ASC(const std::string& vExpressao) const {
    return (eSqlServer() ? " ASCII(" : " ASC(") + vExpressao + ") ";
}

std::string ConstrutoresSql::Con_Trim(const std::string& vExpressao) const {
    if (eSqlServer()) return " LTrim(RTrim(" + vExpressao + ")) ";
    return " Trim(" + vExpressao + ") ";
}

std::string ConstrutoresSql::Con_Ucase(const std::string& vExpressao) const {
    return (eSqlServer() ? " UPPER(" : " UCASE(") + vExpressao + ") ";
}

std::string ConstrutoresSql::Con_Str(const std::string& vExpressao) const {
    if (eSqlServer()) return " Str(" + vExpressao + ") ";
    return " " + vExpressao + " ";
}

std::string ConstrutoresSql::Con_Money(const std::string& vExpressao) const {
    if (eSqlServer()) return " CONVERT(MONEY," + vExpressao + ") ";
    return vExpressao;
}

std::string ConstrutoresSql::Con_CaracterEspecial(const std::string& vExpressao) const {
    if (!eSqlServer()) return vExpressao;
    return base::Replace(base::Replace(vExpressao, "*", "%"), "?", "_");
}

std::string ConstrutoresSql::Con_Mid(const std::string& vExpressao, const std::string& vStart,
                                     const std::string& vLength) const {
    return (eSqlServer() ? " SUBSTRING(" : " MID(") + vExpressao + "," + vStart + "," + vLength +
           ") ";
}

std::string ConstrutoresSql::Con_InStr(const std::string& vExpressao,
                                       const std::string& vProcurarPor, int16_t vStart) const {
    // The quotes are put on below, so a search text may come with or without its own: 'A' and A
    // give the same result.
    const std::string s = base::Replace(vProcurarPor, "'", "");
    const std::string inicio = vStart > 0 ? std::to_string(vStart) : "";
    if (eSqlServer()) {
        // Argument order differs between the dialects. For NOME, x and start 3 the results are
        // CHARINDEX('x',NOME,3) and INSTR(3,NOME,'x'). A start of zero or less is left out, and
        // the search begins at the first character.
        return " CHARINDEX('" + s + "'," + vExpressao + (vStart > 0 ? "," + inicio : "") + ") ";
    }
    return " INSTR(" + (vStart > 0 ? inicio + "," : "") + vExpressao + ",'" + s + "') ";
}

std::string ConstrutoresSql::Con_IsNumeric(const std::string& vExpressao, bool vNumerico) const {
    const char* palavra = eSqlServer() ? (vNumerico ? "1" : "0") : (vNumerico ? "TRUE" : "FALSE");
    // No blank follows the last word, unlike in most builders, so a caller that appends AND or OR
    // must supply it.
    return " ISNUMERIC(" + vExpressao + ") = " + palavra;
}

namespace {

// The opening piece of DATEDIFF/DATEADD for a unit, or nothing for an unknown unit.
std::string unidadeData(const char* funcao, int32_t unidade, bool sqlServer) {
    static const char* const access[] = {"'D',", "'M',", "'YYYY',"};
    static const char* const servidor[] = {"DAY,", "MONTH,", "YEAR,"};
    // This test must come before the indexing, since both arrays hold just the units 0 to 2.
    if (unidade < 0 || unidade > 2) return {};
    // Access takes the interval as a quoted string, SQL Server as a bare keyword; that is why the
    // quotes and the comma are part of the table entries.
    return std::string(" ") + funcao + "(" + (sqlServer ? servidor : access)[unidade];
}

}  // namespace

std::string ConstrutoresSql::Con_DateDiff(int32_t vTipoDiferenca, const std::string& vData1,
                                          const std::string& vData2) const {
    std::string unidade = unidadeData("DATEDIFF", vTipoDiferenca, eSqlServer());
    // An unknown unit is passed on as an empty text, so no half-built function call reaches the
    // statement.
    return unidade.empty() ? unidade : unidade + vData1 + "," + vData2 + ") ";
}

std::string ConstrutoresSql::Con_DateAdd(int32_t vTipoDiferenca, const std::string& vData1,
                                         const std::string& vData2) const {
    std::string unidade = unidadeData("DATEADD", vTipoDiferenca, eSqlServer());
    // Despite its name vData1 takes the place of the amount, and vData2 that of the date: unit 1
    // with "3" and "DATA" gives " DATEADD(MONTH,3,DATA) " on SQL Server.
    return unidade.empty() ? unidade : unidade + vData1 + "," + vData2 + ") ";
}

std::string ConstrutoresSql::Con_Now() const {
    return eSqlServer() ? " GETDATE() " : " NOW() ";
}

std::string ConstrutoresSql::Con_Idioma() const {
    // SET LANGUAGE also fixes the order in which the session reads date texts and the language of
    // its month names, so it must run before the statement that depends on them. Access gets an
    // empty text that can be joined on without a test.
    return eSqlServer() ? " SET LANGUAGE 'English' " : "";
}

}  // namespace dados
