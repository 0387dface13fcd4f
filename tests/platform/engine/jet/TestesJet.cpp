// Access (Jet 3 and Jet 4) files: read through the engine as mdbtools itself reads them,
// converted into database files of this engine, never written.
#include <gtest/gtest.h>
#include <mdbtools.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

#include "ArquivosJet.h"
#include "NomeCaso.h"
#include "base/Datas.h"
#include "platform/engine/Apoio.h"
#include "platform/engine/Database.h"
#include "platform/engine/TableDef.h"
#include "platform/engine/apoio/Erros.h"

namespace motor::teste {
namespace {

using ::teste::gravarSenhaJet;
using ::teste::pastaJet;
using ::teste::saidaDe;

// Makes the readable part of a parameterized test's name from what the parameter's operator<<
// prints, so each case struct passed to INSTANTIATE_TEST_SUITE_P with it needs that operator. The
// index goes along to ::teste::nomeCaso.
template <class Caso>
std::string nomeDoCaso(const ::testing::TestParamInfo<Caso>& info) {
    std::ostringstream os;
    os << info.param;
    return ::teste::nomeCaso(os.str(), info.index);
}
// Given to mdb-export for both dates and times. The sscanf pattern in serialExportado reads the
// same six numbers in the same order, so the two have to change together. It holds a space, hence
// the single quotes around it on the command line.
const char* const formatoDataExportada = "%Y-%m-%d %H:%M:%S";

// Tests work on a copy in their own temporary folder, so the fixture stays as it is and the lock
// file appears beside the copy. An empty nome keeps the fixture's name. copy_file throws if the
// target exists, so one folder cannot receive the same name twice.
std::string copiarJet(const PastaTemporaria& pasta, const std::string& arquivo,
                      const std::string& nome = {}) {
    std::string destino = pasta / (nome.empty() ? arquivo : nome);
    std::filesystem::copy_file(pastaJet + "/" + arquivo, destino);
    return destino;
}

// Keeps a path or table name with spaces as one argument of the command line. Nothing is escaped,
// so the text itself must hold no single quote.
std::string citado(const std::string& caminho) {
    return "'" + caminho + "'";
}

// One field of mdb-export's CSV: its text and whether it was quoted (an unquoted "N" is the
// Null marker asked for with -0 N).
struct CampoExportado {
    std::string texto;
    bool citado = false;
    bool nulo() const { return !citado && texto == "N"; }
};

// Splits the whole output into rows of fields, the header being row 0. For example, the line A,"x
// ""y""",N gives the text A, then x "y" marked as quoted, then an unquoted N, which counts as
// Null. Commas and line breaks inside quotes stay part of the text. Empty input gives no rows at
// all, so callers check for that before reading row 0.
std::vector<std::vector<CampoExportado>> lerCsvExportado(const std::string& texto) {
    std::vector<std::vector<CampoExportado>> linhas(1);
    // Every row gets its first field as soon as it is created, which is what lets the loop take
    // linhas.back().back() without a check.
    linhas.back().emplace_back();
    for (size_t i = 0; i < texto.size(); ++i) {
        char c = texto[i];
        CampoExportado& campo = linhas.back().back();
        // A quote opens a quoted field only while the field is still empty and unquoted. Anywhere
        // else it falls to the last branch and is kept as text.
        if (c == '"' && !campo.citado && campo.texto.empty()) {
            campo.citado = true;
            // Shares i with the outer loop: on leaving, i rests on the closing quote and the outer
            // increment steps past it. If the closing quote is missing, the field runs to the end
            // of the text and both loops end.
            for (++i; i < texto.size(); ++i) {
                // A doubled quote stands for one quote in the value. It has to be tested before
                // the single one, which would end the field too early.
                if (texto[i] == '"' && i + 1 < texto.size() && texto[i + 1] == '"') {
                    campo.texto += '"';
                    ++i;
                } else if (texto[i] == '"') {
                    break;
                } else {
                    campo.texto += texto[i];
                }
            }
        } else if (c == ',') {
            linhas.back().emplace_back();
        } else if (c == '\n') {
            // The next row is opened at the line feed itself, so output that ends in a line feed
            // leaves one empty row behind, dropped after the loop.
            linhas.emplace_back();
            linhas.back().emplace_back();
        } else {
            campo.texto += c;
        }
    }
    // Drops the row opened by the final line feed. A last row holding one quoted empty text is
    // real data and stays, because citado is set on it.
    if (linhas.back().size() == 1 && linhas.back()[0].texto.empty() && !linhas.back()[0].citado)
        linhas.pop_back();
    return linhas;
}

// Whole days from the date plus the time as a fraction of a day, the unit compararValor sees in
// data().dias. All six numbers must be present: a date without a time throws instead of passing
// for midnight.
double serialExportado(const std::string& texto) {
    int a = 0, m = 0, d = 0, h = 0, mi = 0, s = 0;
    if (std::sscanf(texto.c_str(), "%d-%d-%d %d:%d:%d", &a, &m, &d, &h, &mi, &s) != 6)
        throw std::runtime_error("data exportada ilegível: " + texto);
    return base::DateSerial(a, m, d) + base::TimeSerial(h, mi, s);
}

// The field types as mdb-schema's Access form names them.
int16_t tipoDoEsquema(const std::string& tipo) {
    static const std::map<std::string, TipoCampo> tipos = {
        {"Boolean", TipoCampo::Booleano},    {"Byte", TipoCampo::Byte},
        {"Integer", TipoCampo::Inteiro},     {"Long Integer", TipoCampo::Longo},
        {"Currency", TipoCampo::Moeda},      {"Single", TipoCampo::Simples},
        {"Double", TipoCampo::Duplo},        {"DateTime", TipoCampo::Data},
        {"Text", TipoCampo::Texto},          {"Memo/Hyperlink", TipoCampo::Memo},
        {"Replication ID", TipoCampo::Guid}, {"Numeric", TipoCampo::Decimal},
        {"OLE", TipoCampo::ObjetoLongo},     {"Binary", TipoCampo::Binario}};
    // Cuts the size off before the lookup: "Text (50)" is sought as "Text". Without a parenthesis
    // find gives npos and the whole name is kept, as for "Long Integer".
    auto it = tipos.find(tipo.substr(0, tipo.find(" (")));
    // An unlisted name stops the test with the name in the message, rather than letting a made-up
    // type reach the comparison.
    if (it == tipos.end()) throw std::runtime_error("tipo desconhecido: " + tipo);
    return static_cast<int16_t>(it->second);
}

// Name, type and (for text) size of each column, from mdb-schema.
struct ColunaEsquema {
    std::string nome;
    // A TipoCampo value in the integer form that Field::Type() is compared with.
    int16_t tipo;
    // Stays 0 unless the type reads "Text (n)". The conversion test compares sizes only when this
    // is above 0.
    int32_t tamanho;
    bool naoNulo;
};
// Picks the column lines out of the CREATE TABLE text. A line holding a tab, [Nome], tabs and then
// "Text (50) NOT NULL," gives the name Nome, the text type, size 50 and naoNulo true. The columns
// keep the order of the output, which the caller matches by position with the table's fields.
std::vector<ColunaEsquema> esquemaExportado(const std::string& arquivo, const std::string& tabela) {
    std::istringstream texto(
        saidaDe("mdb-schema -T " + citado(tabela) + " " + citado(arquivo) + " access"));
    std::vector<ColunaEsquema> r;
    for (std::string linha; std::getline(texto, linha);) {
        auto abre = linha.find("\t[");
        // Column lines begin with a tab and an opening bracket; headings, parentheses and blank
        // lines do not and are passed over.
        if (abre != 0) continue;
        auto fecha = linha.find(']');
        std::string tipo = linha.substr(linha.find_first_not_of('\t', fecha + 1));
        // The separating comma and any spaces go first, because the NOT NULL test below looks at
        // the very end of the text. The last column, which has no comma, passes through unchanged.
        tipo = tipo.substr(0, tipo.find_last_not_of(", ") + 1);
        const std::string naoNulo = " NOT NULL";
        // The length is compared first so that the unsigned subtraction in the next condition
        // cannot wrap around for a short type such as "Byte".
        bool obrigatorio = tipo.size() > naoNulo.size() &&
                           tipo.compare(tipo.size() - naoNulo.size(), naoNulo.size(), naoNulo) == 0;
        // Without this cut, "Long Integer NOT NULL" would not be found among the type names and
        // tipoDoEsquema would throw.
        if (obrigatorio) tipo.resize(tipo.size() - naoNulo.size());
        int32_t tamanho = 0;
        // Skips the six characters of "Text (" and lets stoi stop at the closing parenthesis:
        // "50)" gives 50.
        if (tipo.rfind("Text (", 0) == 0) tamanho = std::stoi(tipo.substr(6));
        r.push_back({linha.substr(2, fecha - 2), tipoDoEsquema(tipo), tamanho, obrigatorio});
    }
    return r;
}

// With -1 mdb-tables writes one name a line, so names with spaces survive. The order is kept,
// since the conversion test compares it with the order in which the engine reports the tables.
std::vector<std::string> tabelasDe(const std::string& arquivo) {
    std::istringstream texto(saidaDe("mdb-tables -1 " + citado(arquivo)));
    std::vector<std::string> r;
    for (std::string linha; std::getline(texto, linha);)
        if (!linha.empty()) r.push_back(linha);
    return r;
}

// Every value of the field against mdb-export's text of it.
void compararValor(const Field& campo, const CampoExportado& exportado, const std::string& onde) {
    const base::Valor& v = campo.Value();
    const base::Regional r = base::Regional::brasileiro();
    if (exportado.nulo()) {
        EXPECT_TRUE(v.eNulo()) << onde;
        return;
    }
    // A fatal assertion in a helper leaves the helper alone: the caller goes on to the next field.
    // It keeps a Null from reaching the conversions below.
    ASSERT_FALSE(v.eNulo()) << onde << ": " << exportado.texto;
    switch (static_cast<TipoCampo>(campo.Type())) {
        case TipoCampo::Texto:
        case TipoCampo::Memo:
        case TipoCampo::Guid:
            EXPECT_EQ(v.texto(r), exportado.texto) << onde;
            break;
        case TipoCampo::Booleano:
            EXPECT_EQ(v.booleano(r) ? "1" : "0", exportado.texto) << onde;
            break;
        case TipoCampo::Data:
            // Both sides are counted in days, so the tolerance of 1/86400 is one second and
            // absorbs rounding in the fraction that holds the time.
            EXPECT_NEAR(v.data(r).dias, serialExportado(exportado.texto), 1.0 / 86400) << onde;
            break;
        case TipoCampo::Binario:
        case TipoCampo::ObjetoLongo: {
            // mdb-export -b hex: two upper-case digits a byte.
            std::string hex;
            // The bytes are taken as unsigned: as a negative char, 0xAF would give a negative
            // index into the digits. Here it gives 10 and 15, that is "AF".
            for (unsigned char b : v.texto(r)) {
                static const char digitos[] = "0123456789ABCDEF";
                hex += digitos[b >> 4];
                hex += digitos[b & 0xF];
            }
            EXPECT_EQ(hex, exportado.texto) << onde;
            break;
        }
        default: {
            // Numbers are compared as doubles, since the two sides may write the same value with
            // different digits. Text that is not a number makes stod throw, which fails the test.
            double esperado = std::stod(exportado.texto);
            // The tolerance is relative for large values and absolute for small ones: 5000 allows
            // a difference of 0.005, while 0.5 allows 0.000001.
            EXPECT_NEAR(v.duplo(r), esperado, 1e-6 * std::max(1.0, std::fabs(esperado))) << onde;
        }
    }
}

struct CasoArquivo {
    std::string arquivo;
};
// What is printed here becomes part of the test's name through nomeDoCaso.
std::ostream& operator<<(std::ostream& os, const CasoArquivo& c) {
    return os << c.arquivo;
}

const CasoArquivo arquivosJet[] = {{"testV1997.mdb"},
                                   {"testV2000.mdb"},
                                   {"indexTestV2000.mdb"},
                                   {"fixedNumericTestV2000.mdb"},
                                   {"test2V2000.mdb"}};

class ArquivoJet : public TesteMotor, public ::testing::WithParamInterface<CasoArquivo> {};

// Every table converts with mdbtools' own names, types, row count and values.
TEST_P(ArquivoJet, ConverteComoOMdbtoolsExporta) {
    std::string origem = copiarJet(pasta, GetParam().arquivo);
    std::string destino = pasta / "convertido.mdb";
    // Filled by the callback handed to ConverterAccess. Its comparison with mdb-tables requires
    // one call per table, in the same order.
    std::vector<std::string> vistas;
    auto resumo = motor.ConverterAccess(
        origem, destino, {}, [&](const std::string& t, int64_t) { vistas.push_back(t); });
    auto tabelas = tabelasDe(origem);
    ASSERT_FALSE(tabelas.empty());
    EXPECT_EQ(vistas, tabelas);
    EXPECT_EQ(resumo.tabelas, static_cast<int32_t>(tabelas.size()));

    auto db = motor.OpenDatabase(destino);
    int64_t linhasNoTotal = 0;
    for (const std::string& tabela : tabelas) {
        SCOPED_TRACE(tabela);
        auto esquema = esquemaExportado(origem, tabela);
        TableDef& def = db->TableDefs()(tabela);
        // Fatal, because the loops below use the positions of esquema to reach the table's fields.
        ASSERT_EQ(def.Fields().Count(), static_cast<int32_t>(esquema.size()));
        for (size_t i = 0; i < esquema.size(); ++i) {
            Field& f = def.Fields()(static_cast<int32_t>(i));
            EXPECT_EQ(f.Name(), esquema[i].nome);
            EXPECT_EQ(f.Type(), esquema[i].tipo) << f.Name();
            // A yes/no field is never Null, which mdb-schema writes as NOT NULL.
            if (f.Type() != static_cast<int16_t>(TipoCampo::Booleano)) {
                EXPECT_EQ(f.Required(), esquema[i].naoNulo) << f.Name();
            }
            if (esquema[i].tamanho > 0) {
                EXPECT_EQ(f.Size(), esquema[i].tamanho) << f.Name();
            }
        }
        // The reference comes from the Access file through mdb-export, not through the engine:
        // binary as hex digits, Null as a bare N, and dates in the form serialExportado reads.
        auto exportado = lerCsvExportado(
            saidaDe(std::string("mdb-export -b hex -0 N -D '") + formatoDataExportada + "' -T '" +
                    formatoDataExportada + "' " + citado(origem) + " " + citado(tabela)));
        ASSERT_FALSE(exportado.empty());
        for (size_t i = 0; i < esquema.size(); ++i)
            EXPECT_EQ(exportado[0][i].texto, esquema[i].nome);
        // mdb-export gives the rows in the file's order, which the table's rowid order keeps.
        auto rs =
            db->OpenRecordset("SELECT * FROM [" + tabela + "] ORDER BY rowid", dbOpenSnapshot);
        // Starts at 1 because row 0 of the export is the header. With 7 records the export has 8
        // rows and the loop ends with linha at 8, which is what the check for missing rows
        // compares.
        size_t linha = 1;
        for (; !rs->Eof(); rs->MoveNext(), ++linha) {
            // Checked before the row is indexed: a surplus record would otherwise read past the
            // end of exportado.
            ASSERT_LT(linha, exportado.size()) << "linhas a mais";
            ASSERT_EQ(exportado[linha].size(), esquema.size());
            for (size_t i = 0; i < esquema.size(); ++i)
                compararValor(rs->Fields(static_cast<int32_t>(i)), exportado[linha][i],
                              "linha " + std::to_string(linha) + ", " + esquema[i].nome);
        }
        EXPECT_EQ(linha, exportado.size()) << "linhas a menos";
        // One less than linha, which counts the header too. The sum over the tables is held
        // against the total the conversion reported.
        linhasNoTotal += static_cast<int64_t>(linha) - 1;
    }
    EXPECT_EQ(resumo.linhas, linhasNoTotal);
}

// The Access file opened directly shows the same tables, fields and indexes as its copy.
TEST_P(ArquivoJet, AbertoDiretamenteMostraAMesmaDefinicaoQueACopia) {
    std::string origem = copiarJet(pasta, GetParam().arquivo);
    motor.ConverterAccess(origem, pasta / "convertido.mdb");
    auto access = motor.OpenDatabase(origem);
    auto copia = motor.OpenDatabase(pasta / "convertido.mdb");
    ASSERT_EQ(access->TableDefs().Count(), copia->TableDefs().Count());
    for (int32_t t = 0; t < access->TableDefs().Count(); ++t) {
        TableDef& a = access->TableDefs()(t);
        // The table is looked up by name, so the two files may list their tables in different
        // orders. Fields and indexes are compared by position below, so there the order has to
        // agree as well.
        TableDef& c = copia->TableDefs()(a.Name());
        ASSERT_EQ(a.Fields().Count(), c.Fields().Count());
        for (int32_t i = 0; i < a.Fields().Count(); ++i) {
            EXPECT_EQ(a.Fields()(i).Name(), c.Fields()(i).Name());
            EXPECT_EQ(a.Fields()(i).Type(), c.Fields()(i).Type());
            EXPECT_EQ(a.Fields()(i).Size(), c.Fields()(i).Size());
            EXPECT_EQ(a.Fields()(i).Required(), c.Fields()(i).Required());
            EXPECT_EQ(a.Fields()(i).AllowZeroLength(), c.Fields()(i).AllowZeroLength());
            EXPECT_EQ(a.Fields()(i).DefaultValue(), c.Fields()(i).DefaultValue());
        }
        ASSERT_EQ(a.Indexes().Count(), c.Indexes().Count());
        for (int32_t i = 0; i < a.Indexes().Count(); ++i) {
            EXPECT_EQ(a.Indexes()(i).Name(), c.Indexes()(i).Name());
            EXPECT_EQ(a.Indexes()(i).Primary(), c.Indexes()(i).Primary());
            EXPECT_EQ(a.Indexes()(i).Unique(), c.Indexes()(i).Unique());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Jet, ArquivoJet, ::testing::ValuesIn(arquivosJet),
                         nomeDoCaso<CasoArquivo>);

// Indexes as Access keeps them: the primary key, plain indexes; relationship entries are not
// indexes of their own.
TEST_F(TesteMotor, IndicesDoAccessChegamComoPrimariosEComuns) {
    auto db = motor.OpenDatabase(copiarJet(pasta, "indexTestV2000.mdb"));
    TableDef& t = db->TableDefs()("Table1");
    std::vector<std::string> nomes;
    for (int32_t i = 0; i < t.Indexes().Count(); ++i) nomes.push_back(t.Indexes()(i).Name());
    // The vector fixes the order too: the plain index comes before the primary key, and an extra
    // entry for a relationship would make the comparison fail.
    EXPECT_EQ(nomes, (std::vector<std::string>{"id", "PrimaryKey"}));
    Index& chave = t.Indexes()("PrimaryKey");
    EXPECT_TRUE(chave.Primary());
    EXPECT_TRUE(chave.Unique());
    EXPECT_EQ(chave.Fields()(0).Name(), "id");
    EXPECT_FALSE(t.Indexes()("id").Primary());
    // The key does its work: a table-type recordset seeks on it.
    auto rs = db->OpenRecordset("Table1", dbOpenTable);
    // The index has to be chosen before Seek, which searches in the current index of a table-type
    // recordset.
    rs->Index("PrimaryKey");
    rs->Seek("=", {base::Valor(int32_t{2})});
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Fields("data").Value().texto(base::Regional::brasileiro()), "baz11-2");
}

// Field properties as the Access file keeps them (mdb-schema does not show them).
struct CasoPropriedade {
    const char* arquivo;
    const char* tabela;
    const char* campo;
    // An empty text means that the field has no default the engine can show.
    const char* padrao;
    // Compared for text fields alone; for other types the value given in the table has no effect.
    bool permiteVazio;
    // Whether the AutoIncremento bit is expected among the field's attributes.
    bool contador;
};
std::ostream& operator<<(std::ostream& os, const CasoPropriedade& c) {
    return os << c.arquivo << " " << c.tabela << " " << c.campo;
}

const CasoPropriedade propriedades[] = {
    {"testV1997.mdb", "Table1", "C", "0", false, false},
    {"testV1997.mdb", "Table1", "A", "", false, false},
    {"testV2000.mdb", "Table1", "F", "0", false, false},
    {"indexTestV2000.mdb", "Table1", "data", "", true, false},
    {"testV2000.mdb", "Table3", "a", "", false, true},
    // GenGUID() is not in the engine's SQL: the default is left out.
    {"testV2000.mdb", "Table4", "data", "", false, false},
};

class PropriedadeJet : public TesteMotor, public ::testing::WithParamInterface<CasoPropriedade> {};

TEST_P(PropriedadeJet, ChegaComoOAccessGuarda) {
    auto db = motor.OpenDatabase(copiarJet(pasta, GetParam().arquivo));
    Field& f = db->TableDefs()(GetParam().tabela).Fields()(GetParam().campo);
    EXPECT_EQ(f.DefaultValue(), GetParam().padrao);
    if (f.Type() == static_cast<int16_t>(TipoCampo::Texto)) {
        EXPECT_EQ(f.AllowZeroLength(), GetParam().permiteVazio);
    }
    // Attributes is a set of bits, so the counter bit is masked out and the others, whatever they
    // are, do not disturb the comparison.
    EXPECT_EQ((f.Attributes() & atributo_campo::AutoIncremento) != 0, GetParam().contador);
    // The same for all the cases, which is why CasoPropriedade has no member for it.
    EXPECT_FALSE(f.Required());
}

INSTANTIATE_TEST_SUITE_P(Jet, PropriedadeJet, ::testing::ValuesIn(propriedades),
                         nomeDoCaso<CasoPropriedade>);

// Turns each record into one text so that whole results compare as vectors, order included. Every
// field is followed by a semicolon and Null has a mark of its own, distinct from empty text: 1,
// Null and 'a' give "1;<nulo>;a;".
std::vector<std::string> linhasDe(Database& db, const std::string& sql) {
    auto rs = db.OpenRecordset(sql, dbOpenSnapshot);
    std::vector<std::string> r;
    for (; !rs->Eof(); rs->MoveNext()) {
        std::string linha;
        for (const auto& f : rs->Fields())
            linha +=
                (f->Value().eNulo() ? "<nulo>" : f->Value().texto(base::Regional::brasileiro())) +
                ";";
        r.push_back(linha);
    }
    return r;
}

// The converted file is an ordinary database file: writable, its defaults and keys at work.
TEST_F(TesteMotor, CopiaConvertidaAceitaEscritasComPadroesEChaves) {
    std::string origem = copiarJet(pasta, "testV1997.mdb");
    motor.ConverterAccess(origem, pasta / "convertido.mdb");
    auto db = motor.OpenDatabase(pasta / "convertido.mdb");
    // The insert names just A and I. The zeros read back for C, D, E, F and H can therefore come
    // from nothing but the defaults carried over by the conversion.
    db->Execute("INSERT INTO Table1 (A, I) VALUES ('z', FALSE)", dbFailOnError);
    EXPECT_EQ(linhasDe(*db, "SELECT C, D, E, F, H FROM Table1 WHERE A = 'z'"),
              std::vector<std::string>{"0;0;0;0;0;"});
    // A is the primary key: 'A' repeats 'a', as Access compares text.
    EXPECT_EQ(numeroDoErro([&] {
                  db->Execute("INSERT INTO Table1 (A, I) VALUES ('A', FALSE)", dbFailOnError);
              }),
              erro::ChaveDuplicada);
    // Column a is left out, so the engine has to supply its value for the new row to be counted
    // below.
    db->Execute("INSERT INTO Table3 (b) VALUES ('novo')", dbFailOnError);
    EXPECT_EQ(linhasDe(*db, "SELECT COUNT(*) FROM Table3 WHERE a IS NOT NULL"),
              std::vector<std::string>{"1;"});
}

struct CasoConsulta {
    const char* nome;
    const char* arquivo;
    const char* sql;
    int linhas;  // rows expected, so that a query that finds nothing on both sides cannot pass
};
std::ostream& operator<<(std::ostream& os, const CasoConsulta& c) {
    return os << c.nome;
}

// The queries use forms of Access SQL such as the wildcards * and ?, dates between # signs and
// TRUE. In LikeSemCaixa the pattern 'BAZ1?*' must match lower-case data: in "baz11-2" the ? takes
// the second 1 and the * takes "-2".
const CasoConsulta consultas[] = {
    {"OndeNumero", "testV2000.mdb", "SELECT A, E FROM Table1 WHERE E > 1000", 1},
    {"Like", "testV1997.mdb", "SELECT A, B FROM Table1 WHERE B LIKE 'HIJ*'", 1},
    {"LikeSemCaixa", "indexTestV2000.mdb", "SELECT id FROM Table1 WHERE data LIKE 'BAZ1?*'", 3},
    {"GroupBy", "indexTestV2000.mdb",
     "SELECT otherfk1, COUNT(*) AS n, MAX(data) AS m FROM Table1 GROUP BY otherfk1", 3},
    {"OrderByDesc", "indexTestV2000.mdb", "SELECT id, data FROM Table3 ORDER BY data DESC", 4},
    {"Datas", "testV2000.mdb",
     "SELECT A, G, YEAR(G) AS ano FROM Table1 WHERE G < #01/01/1980# OR G = #12/12/1981#", 2},
    {"Moeda", "testV1997.mdb", "SELECT A, H * 2 AS dobro FROM Table1 WHERE H > 1", 1},
    {"SimNao", "testV2000.mdb", "SELECT A FROM Table1 WHERE I = TRUE", 1},
    {"Nulos", "testV2000.mdb", "SELECT COUNT(*) AS n FROM Table3 WHERE b IS NULL", 1},
    {"Juncao", "indexTestV2000.mdb",
     "SELECT Table1.id, Table2.data FROM Table1 INNER JOIN Table2 ON Table1.otherfk1 = Table2.id "
     "ORDER BY Table1.id",
     4},
    {"Decimal", "fixedNumericTestV2000.mdb", "SELECT col1, col2 + col5 AS soma FROM test", 1},
};

class ConsultaJet : public TesteMotor, public ::testing::WithParamInterface<CasoConsulta> {};

// Access SQL gives the same rows on the Access file and on its converted copy.
TEST_P(ConsultaJet, MesmasLinhasNoAccessENaCopia) {
    std::string origem = copiarJet(pasta, GetParam().arquivo);
    motor.ConverterAccess(origem, pasta / "convertido.mdb");
    auto access = motor.OpenDatabase(origem);
    auto copia = motor.OpenDatabase(pasta / "convertido.mdb");
    auto doAccess = linhasDe(*access, GetParam().sql);
    EXPECT_EQ(doAccess.size(), static_cast<size_t>(GetParam().linhas));
    // The vectors compare in order, so the two files must give their rows in the same sequence
    // even for the queries without ORDER BY.
    EXPECT_EQ(doAccess, linhasDe(*copia, GetParam().sql));
}

INSTANTIATE_TEST_SUITE_P(Jet, ConsultaJet, ::testing::ValuesIn(consultas),
                         nomeDoCaso<CasoConsulta>);

struct CasoEscrita {
    const char* nome;
    // A plain function pointer, so the lambdas capture nothing and get the engine and the path as
    // arguments. The outcome is the base::Erro thrown; returning normally counts as a failure.
    void (*escrever)(DBEngine& motor, const std::string& arquivo);
};
std::ostream& operator<<(std::ostream& os, const CasoEscrita& c) {
    return os << c.nome;
}

// Each entry opens the file itself, and the handles it holds are released as the exception
// unwinds, before the test looks at the folder. NewPassword opens with the exclusive flag set, so
// that the refusal is about the file being read-only and not about how it was opened.
const CasoEscrita escritas[] = {
    {"Update",
     [](DBEngine& m, const std::string& a) {
         m.OpenDatabase(a)->Execute("UPDATE Table1 SET B = 'x'", dbFailOnError);
     }},
    {"Insert",
     [](DBEngine& m, const std::string& a) {
         m.OpenDatabase(a)->Execute("INSERT INTO Table3 (b) VALUES ('novo')", dbFailOnError);
     }},
    {"Delete",
     [](DBEngine& m, const std::string& a) {
         m.OpenDatabase(a)->Execute("DELETE FROM Table1", dbFailOnError);
     }},
    {"CreateTable",
     [](DBEngine& m, const std::string& a) {
         m.OpenDatabase(a)->Execute("CREATE TABLE Nova (x LONG)", dbFailOnError);
     }},
    {"DropTable",
     [](DBEngine& m, const std::string& a) { m.OpenDatabase(a)->TableDefs().Delete("Table2"); }},
    {"Edit",
     [](DBEngine& m, const std::string& a) {
         auto db = m.OpenDatabase(a);
         // Edit by itself must raise the error: no Update follows, so a refusal that came at
         // saving time would not be seen.
         db->OpenRecordset("Table1", dbOpenTable)->Edit();
     }},
    {"AddNewDynaset",
     [](DBEngine& m, const std::string& a) {
         auto db = m.OpenDatabase(a);
         // As with Edit, the refusal is expected at AddNew, before any field is filled in.
         db->OpenRecordset("SELECT * FROM Table1", dbOpenDynaset)->AddNew();
     }},
    {"CriarConsulta",
     [](DBEngine& m, const std::string& a) {
         m.OpenDatabase(a)->CreateQueryDef("q", "SELECT * FROM Table1");
     }},
    {"Transacao", [](DBEngine& m, const std::string& a) { m.OpenDatabase(a)->BeginTrans(); }},
    {"NewPassword",
     [](DBEngine& m, const std::string& a) { m.OpenDatabase(a, true)->NewPassword("", "nova"); }},
    {"CampoRenomeado",
     [](DBEngine& m, const std::string& a) {
         m.OpenDatabase(a)->TableDefs()("Table1").Fields()("B").Name("Bnovo");
     }},
};

class EscritaJet : public TesteMotor, public ::testing::WithParamInterface<CasoEscrita> {};

// Every write fails with the read-only number, names the Access file, and leaves it as it was.
TEST_P(EscritaJet, FalhaComSomenteLeituraENaoMudaOArquivo) {
    for (const char* arquivo : {"testV1997.mdb", "testV2000.mdb"}) {
        SCOPED_TRACE(arquivo);
        // A new folder for each file, so that the listing at the end can be compared with a single
        // name.
        PastaTemporaria p;
        std::string caminho = copiarJet(p, arquivo);
        std::string antes = ::teste::ler(caminho);
        // Written out instead of using numeroDoErro because the description is examined as well as
        // the number. An exception of another type is not caught here and fails the test.
        try {
            GetParam().escrever(motor, caminho);
            // Reached when nothing was thrown. It does not stop the test, so the comparison of the
            // file's bytes still runs and shows whether the file was changed.
            ADD_FAILURE() << "a escrita passou";
        } catch (const base::Erro& e) {
            EXPECT_EQ(e.numero(), erro::SomenteLeitura);
            EXPECT_NE(e.descricao().find(caminho), std::string::npos) << e.descricao();
            EXPECT_NE(e.descricao().find("Access"), std::string::npos) << e.descricao();
            EXPECT_NE(e.descricao().find("basedados converter"), std::string::npos);
            // The same error must also be found in the engine's Errors collection, at its first
            // position.
            EXPECT_EQ(motor.Errors()(0).Number(), erro::SomenteLeitura);
        }
        // EXPECT_TRUE on the comparison, not EXPECT_EQ, keeps a failure from printing two whole
        // binary files.
        EXPECT_TRUE(::teste::ler(caminho) == antes);
        // Nothing is left beside it: the lock file went with the last close.
        EXPECT_EQ(::teste::nomesEm(p.caminho()), arquivo);
    }
}

INSTANTIATE_TEST_SUITE_P(Jet, EscritaJet, ::testing::ValuesIn(escritas), nomeDoCaso<CasoEscrita>);

// While the Access file is open its lock file lies beside it, as for any database file.
TEST_F(TesteMotor, ArquivoAccessAbertoTemSeuArquivoDeBloqueio) {
    std::string caminho = copiarJet(pasta, "testV2000.mdb", "Talvo.mdb");
    {
        auto db = motor.OpenDatabase(caminho);
        EXPECT_EQ(::teste::nomesEm(pasta.caminho()), "Talvo.ldb Talvo.mdb");
        // Shared use is already in place through db, so asking for exclusive use must fail even
        // within the same process.
        EXPECT_EQ(numeroDoErro([&] { motor.OpenDatabase(caminho, true); }), erro::AbertoExclusivo);
    }
    EXPECT_EQ(::teste::nomesEm(pasta.caminho()), "Talvo.mdb");
}

struct CasoDano {
    const char* nome;
    const char* arquivo;
    // Changes the bytes in memory; the damaged version is then written to the test's own folder
    // and the fixture is left alone.
    void (*danificar)(std::string& bytes);
    // Expected from opening the file and from converting it alike.
    int32_t numero;
};
std::ostream& operator<<(std::ostream& os, const CasoDano& c) {
    return os << c.nome;
}

// Pages count from 0 and the caller gives their size, 2048 or 4096 bytes depending on the file.
// Page 24 of 4096 bytes covers positions 98304 to 102399. The file must reach the end of that
// page, since the iterators are not checked.
void zerarPagina(std::string& b, size_t pagina, size_t tamanho) {
    std::fill(b.begin() + static_cast<long>(pagina * tamanho),
              b.begin() + static_cast<long>((pagina + 1) * tamanho), '\0');
}

// The table definition page of a table, as mdbtools' catalog says (its first page).
const CasoDano danos[] = {
    {"SoOCabecalho", "testV2000.mdb", [](std::string& b) { b.resize(200); },
     erro::ArquivoDanificado},
    {"TruncadoNoMeioDeUmaPagina", "testV2000.mdb", [](std::string& b) { b.resize(b.size() - 100); },
     erro::ArquivoDanificado},
    {"TruncadoEmDuasPaginas", "testV1997.mdb", [](std::string& b) { b.resize(2 * 2048); },
     erro::ArquivoDanificado},
    {"TruncadoAntesDasTabelas", "testV2000.mdb", [](std::string& b) { b.resize(20 * 4096); },
     erro::ArquivoDanificado},
    {"CatalogoApagado", "testV1997.mdb", [](std::string& b) { zerarPagina(b, 2, 2048); },
     erro::ArquivoDanificado},
    {"DefinicaoDeTabelaApagada", "testV2000.mdb", [](std::string& b) { zerarPagina(b, 24, 4096); },
     erro::ArquivoDanificado},
    {"DefinicaoQueApontaParaForaDoArquivo", "testV2000.mdb",
     [](std::string& b) {
         // Position 98308, four bytes into page 24. The three bytes set there read as the page
         // number 0x7f7f7f, or 8355711, far beyond the end of the file.
         size_t p = 24 * 4096 + 4;
         b[p] = b[p + 1] = b[p + 2] = '\x7f';
     },
     erro::ArquivoDanificado},
    {"VersaoDesconhecida", "testV2000.mdb", [](std::string& b) { b[0x14] = '\x09'; },
     erro::FormatoNaoReconhecido},
    {"FormatoAce", "testV2000.mdb", [](std::string& b) { b.replace(4, 15, "Standard ACE DB"); },
     erro::FormatoNaoReconhecido},
};

class DanoJet : public TesteMotor, public ::testing::WithParamInterface<CasoDano> {};

// A damaged Access file gives a clear error, never a crash, and is not touched.
TEST_P(DanoJet, DaUmErroClaro) {
    std::string bytes = ::teste::ler(pastaJet + "/" + GetParam().arquivo);
    GetParam().danificar(bytes);
    std::string caminho = pasta / "Talvo.mdb";
    escrever(caminho, bytes);
    try {
        motor.OpenDatabase(caminho);
        ADD_FAILURE() << "abriu";
    } catch (const base::Erro& e) {
        EXPECT_EQ(e.numero(), GetParam().numero) << e.descricao();
        EXPECT_NE(e.descricao().find(caminho), std::string::npos) << e.descricao();
    }
    // The conversion goes through the same damaged file and must stop with the same number as the
    // opening, not with one of its own.
    EXPECT_EQ(numeroDoErro([&] { motor.ConverterAccess(caminho, pasta / "novo.mdb"); }),
              GetParam().numero);
    EXPECT_TRUE(::teste::ler(caminho) == bytes);
    // Shows two things at once: the failed opening left no lock file, and the failed conversion
    // left no novo.mdb.
    EXPECT_EQ(::teste::nomesEm(pasta.caminho()), "Talvo.mdb");
}

INSTANTIATE_TEST_SUITE_P(Jet, DanoJet, ::testing::ValuesIn(danos), nomeDoCaso<CasoDano>);

// Bytes changed at random in the data and definition pages: the opening ends, with the rows
// or with a clear error, and never brings the process down. Among these rounds are files that
// make the library crash or allocate without end (round 47 does the latter).
TEST_F(TesteMotor, BytesTrocadosAoAcasoNaoDerrubamAAbertura) {
    std::string original = ::teste::ler(pastaJet + "/testV2000.mdb");
    // A fixed seed makes every run produce the same files, so the round number in a failure
    // message is enough to find the case again. Changing the seed, the number of changes or the
    // order of the calls to proximo() changes what each round contains, including round 47.
    uint32_t estado = 12345;
    // A linear congruential generator; the product wraps modulo 2 to the 32nd, which is well
    // defined for an unsigned type.
    auto proximo = [&] { return estado = estado * 1103515245u + 12345u; };
    for (int rodada = 0; rodada < 60; ++rodada) {
        std::string bytes = original;
        for (int i = 0; i < 20; ++i) {
            // Positions start at 4096, so the first page, with the header, stays whole and the
            // file is still recognized as Access. The fixture has to be longer than one page, or
            // the remainder would have no valid divisor.
            size_t p = 4096 + proximo() % (bytes.size() - 4096);
            // Takes bits 16 to 23, because the lowest bits of such a generator repeat in very
            // short cycles.
            bytes[p] = static_cast<char>(proximo() >> 16);
        }
        PastaTemporaria p;
        escrever(p / "Talvo.mdb", bytes);
        int numero = numeroDoErro([&] { motor.OpenDatabase(p / "Talvo.mdb"); });
        // Zero means that the file opened. Besides plain damage, changed bytes may still decode
        // into rows that break a rule of their table: a repeated key, a Null, a text that is too
        // long or a value that does not convert. Any other number fails the round.
        EXPECT_TRUE(numero == 0 || numero == erro::ArquivoDanificado ||
                    numero == erro::ChaveDuplicada || numero == erro::CampoNaoPodeSerNulo ||
                    numero == erro::TextoLongoDemais || numero == erro::ErroConversao)
            << "rodada " << rodada << ": " << numero;
    }
}

struct CasoSenha {
    const char* arquivo;
    // Tells gravarSenhaJet which format to write, and limits the check through mdbtools' library
    // to the Jet 3 file.
    bool jet4;
};
std::ostream& operator<<(std::ostream& os, const CasoSenha& c) {
    return os << c.arquivo;
}
const CasoSenha senhas[] = {{"testV1997.mdb", false}, {"testV2000.mdb", true}};

class SenhaJet : public TesteMotor, public ::testing::WithParamInterface<CasoSenha> {};

TEST_P(SenhaJet, AbreSoComASenhaCerta) {
    std::string bytes = ::teste::ler(pastaJet + "/" + GetParam().arquivo);
    gravarSenhaJet(bytes, GetParam().jet4, "Segredo7");
    std::string caminho = pasta / "Talvo.mdb";
    escrever(caminho, bytes);
    // mdbtools' library reads the same password back (it unmasks a Jet 3 one, up to 14
    // characters), and still reads the file: only the header changed.
    if (!GetParam().jet4) {
        MdbHandle* mdb = mdb_open(caminho.c_str(), MDB_NOFLAGS);
        ASSERT_NE(mdb, nullptr);
        // The length is bounded at 14 because a password that fills the field would have no
        // terminating zero.
        EXPECT_EQ(std::string(mdb->f->db_passwd, strnlen(mdb->f->db_passwd, 14)), "Segredo7");
        mdb_close(mdb);
    }
    EXPECT_NE(saidaDe("mdb-export " + citado(caminho) + " Table1").find("abcdefg"),
              std::string::npos);
    // No password, another case, one character short and one too many: a comparison that ignored
    // case or stopped at the shorter text would let one of them in.
    for (const char* errada : {"", ";pwd=segredo7", ";pwd=Segredo", ";pwd=Segredo77"})
        EXPECT_EQ(numeroDoErro([&] { motor.OpenDatabase(caminho, false, false, errada); }),
                  erro::SenhaInvalida)
            << errada;
    auto db = motor.OpenDatabase(caminho, false, false, ";pwd=Segredo7");
    EXPECT_EQ(linhasDe(*db, "SELECT COUNT(*) FROM Table1"), std::vector<std::string>{"2;"});
    db->Close();
    // The converted file keeps the password, as a database file of this engine does.
    EXPECT_EQ(numeroDoErro([&] { motor.ConverterAccess(caminho, pasta / "novo.mdb", ";pwd=x"); }),
              erro::SenhaInvalida);
    // The refused conversion must leave nothing under this name, also because the next one uses
    // the same target and an existing file would be refused.
    EXPECT_FALSE(existe(pasta / "novo.mdb"));
    motor.ConverterAccess(caminho, pasta / "novo.mdb", ";pwd=Segredo7");
    EXPECT_EQ(numeroDoErro([&] { motor.OpenDatabase(pasta / "novo.mdb", false, false, ";pwd=x"); }),
              erro::SenhaInvalida);
    // Zero is what numeroDoErro gives when nothing was thrown. Together with the refusal just
    // above, it shows that the password was carried over and not merely that some password is
    // asked for.
    EXPECT_EQ(numeroDoErro(
                  [&] { motor.OpenDatabase(pasta / "novo.mdb", false, false, ";pwd=Segredo7"); }),
              0);
    EXPECT_TRUE(::teste::ler(caminho) == bytes);
}

INSTANTIATE_TEST_SUITE_P(Jet, SenhaJet, ::testing::ValuesIn(senhas), nomeDoCaso<CasoSenha>);

// The conversion refuses an existing target and leaves no partial file when it fails.
TEST_F(TesteMotor, ConversaoNaoSobrescreveENaoDeixaArquivoParcial) {
    std::string origem = copiarJet(pasta, "testV2000.mdb");
    // The content is not a database at all: the refusal has to come from the target existing,
    // whatever is in it.
    escrever(pasta / "existe.mdb", "meu");
    EXPECT_EQ(numeroDoErro([&] { motor.ConverterAccess(origem, pasta / "existe.mdb"); }),
              erro::BaseJaExiste);
    EXPECT_EQ(::teste::ler(pasta / "existe.mdb"), "meu");
    // A database file of this engine is not an Access file.
    criar("nosso.mdb")->Close();
    EXPECT_EQ(numeroDoErro([&] { motor.ConverterAccess(pasta / "nosso.mdb", pasta / "novo.mdb"); }),
              erro::FormatoNaoReconhecido);
    EXPECT_EQ(numeroDoErro([&] { motor.ConverterAccess(pasta / "falta.mdb", pasta / "novo.mdb"); }),
              erro::ArquivoNaoEncontrado);
    // A target in a folder that does not exist fails before anything is written.
    EXPECT_EQ(numeroDoErro([&] { motor.ConverterAccess(origem, pasta / "nao/ha/novo.mdb"); }),
              erro::ErroDisco);
    // Lists the folder after all the failures: neither novo.mdb nor a lock file may remain from
    // any of them, and the three files that were there stay.
    EXPECT_EQ(::teste::nomesEm(pasta.caminho()), "existe.mdb nosso.mdb testV2000.mdb");
}

}  // namespace
}  // namespace motor::teste
