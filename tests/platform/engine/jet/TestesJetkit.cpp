// Talvo-shaped Access files made by jetkit (Jackcess, an independent implementation of the
// format): what the engine reads is what jetkit reads, and a large one converts whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include "ArquivosJet.h"
#include "NomeCaso.h"
#include "base/Datas.h"
#include "platform/engine/Apoio.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/TableDef.h"

namespace motor::teste {
namespace {

using ::teste::saidaDe;

// A products file for jetkit: texts with accents, quotes and semicolons, null and empty codes,
// NCMs of digits, with points, or null.
std::string produtos(int quantos) {
    std::string r = "codigo;ncm;cclasstrib;descricao\n";
    for (int i = 1; i <= quantos; ++i) {
        char ncm[16];
        std::snprintf(ncm, sizeof ncm, "%08d", 10000000 + (i * 7919) % 89999999);
        std::string n = ncm;
        if (i % 17 == 0)
            n = n.substr(0, 4) + "." + n.substr(4, 2) + "." + n.substr(6);
        else if (i % 13 == 0)
            n = "\\N";
        char linha[200];
        std::snprintf(linha, sizeof linha, "P%05d;%s;%s;\"Produto %d; \"\"açúcar\"\" ÇÃO\"\n", i,
                      n.c_str(), i % 5 == 0 ? "\\N" : (i % 7 == 0 ? "" : "000001"), i);
        r += linha;
    }
    return r;
}

std::string criarComJetkit(const PastaTemporaria& pasta, int quantos, const std::string& opcoes) {
    escrever(pasta / "produtos.csv", produtos(quantos));
    std::string arquivo = pasta / "Talvo.mdb";
    std::string saida = saidaDe(std::string(JETKIT) + " criar '" + arquivo + "' V2000 '" +
                                (pasta / "produtos.csv") + "' " + opcoes + " 2>&1");
    if (!existe(arquivo)) throw std::runtime_error("jetkit não criou o arquivo: " + saida);
    return arquivo;
}

// A double as Java's Double.toString writes it in the range jetkit's values take.
std::string duploJava(double d) {
    std::array<char, 64> b{};
    auto [fim, erro] = std::to_chars(b.data(), b.data() + b.size(), d, std::chars_format::fixed);
    std::string s(b.data(), fim);
    if (s.find('.') == std::string::npos) s += ".0";
    return s;
}

// A value as `jetkit dump` writes it.
std::string comoJetkit(const Field& f) {
    const base::Valor& v = f.Value();
    if (v.eNulo()) return "\\N";
    const base::Regional r = base::Regional::brasileiro();
    switch (static_cast<TipoCampo>(f.Type())) {
        case TipoCampo::Booleano:
            return v.booleano(r) ? "true" : "false";
        case TipoCampo::Moeda: {
            char t[40];
            std::snprintf(t, sizeof t, "%.4f", v.duplo(r));
            return t;
        }
        case TipoCampo::Duplo:
        case TipoCampo::Simples:
            return duploJava(v.duplo(r));
        case TipoCampo::Data: {
            const double s = v.data(r).dias;
            char t[40];
            std::snprintf(t, sizeof t, "%04d-%02d-%02d", base::Year(s), base::Month(s),
                          base::Day(s));
            std::string texto = t;
            if (base::Hour(s) != 0 || base::Minute(s) != 0) {
                std::snprintf(t, sizeof t, " %02d:%02d", base::Hour(s), base::Minute(s));
                texto += t;
            }
            return texto;
        }
        case TipoCampo::Texto:
        case TipoCampo::Memo:
            return v.texto(r);
        default:
            return std::to_string(v.longo(r));
    }
}

// The rows of a table (every row, or what a statement selects), sorted.
std::vector<std::string> linhasDoMotor(Database& db, const std::string& tabela) {
    const std::string sql =
        tabela.rfind("SELECT ", 0) == 0 ? tabela : "SELECT * FROM [" + tabela + "]";
    auto rs = db.OpenRecordset(sql, dbOpenSnapshot);
    std::vector<std::string> r;
    for (; !rs->Eof(); rs->MoveNext()) {
        std::string linha;
        for (const auto& f : rs->Fields()) linha += (linha.empty() ? "" : "\t") + comoJetkit(*f);
        r.push_back(linha);
    }
    std::sort(r.begin(), r.end());
    return r;
}

std::vector<std::string> linhasDoJetkit(const std::string& arquivo, const std::string& tabela) {
    std::istringstream texto(saidaDe(std::string(JETKIT) + " dump '" + arquivo + "' " + tabela));
    std::vector<std::string> r;
    for (std::string linha; std::getline(texto, linha);) r.push_back(linha);
    std::sort(r.begin(), r.end());
    return r;
}

struct CasoJetkit {
    const char* nome;
    int produtos;
    const char* opcoes;
};
std::ostream& operator<<(std::ostream& os, const CasoJetkit& c) {
    return os << c.nome;
}

const CasoJetkit casos[] = {
    {"Simples", 500, ""},
    {"ComIndiceNcm", 500, "--indice-ncm --indice-cclasstrib"},
    // 45 more columns, a memo among them: rows that fill their pages, values on memo pages.
    {"Largo", 1500, "--largo"},
};

class ArquivoJetkit : public TesteMotor, public ::testing::WithParamInterface<CasoJetkit> {};

TEST_P(ArquivoJetkit, MotorLeComoOJetkitLe) {
    std::string arquivo = criarComJetkit(pasta, GetParam().produtos, GetParam().opcoes);
    const std::string antes = ::teste::ler(arquivo);
    {
        auto db = motor.OpenDatabase(arquivo);
        for (const char* tabela : {"TABELA_CONFIG", "TABELA_PRO"}) {
            SCOPED_TRACE(tabela);
            auto doMotor = linhasDoMotor(*db, tabela);
            EXPECT_EQ(doMotor, linhasDoJetkit(arquivo, tabela));
        }
        EXPECT_EQ(linhasDoMotor(*db, "TABELA_PRO").size(),
                  static_cast<size_t>(GetParam().produtos));
    }
    EXPECT_TRUE(::teste::ler(arquivo) == antes);
}

// Conditions on the NCM (a prefix of it, the whole of it) and on the key find the same rows in
// the Access file, through its indexes where it has them, as in its converted copy.
TEST_P(ArquivoJetkit, CondicoesIndexadasDaoAsLinhasDaCopia) {
    std::string arquivo = criarComJetkit(pasta, GetParam().produtos, GetParam().opcoes);
    motor.ConverterAccess(arquivo, pasta / "convertido.mdb");
    auto jet = motor.OpenDatabase(arquivo);
    auto copia = motor.OpenDatabase(pasta / "convertido.mdb");
    std::vector<std::string> condicoes = {"CODIGO = 'P00017'",
                                          "CODIGO = 'p00017'",
                                          "NCM = '10007919'",
                                          "LEFT(NCM, 4) = '1001'",
                                          "NCM LIKE '1002*'",
                                          "NCM >= '5' AND NCM < '6'",
                                          "NCM >= '5'",
                                          "NCM >= '5' AND NCM < '7'",
                                          "NCM > '5' AND NCM < '6'",
                                          "NCM >= '2' AND NCM <= '3'"};
    auto ncms = copia->OpenRecordset("SELECT NCM FROM TABELA_PRO WHERE NCM IS NOT NULL", 4);
    for (int i = 0; i < 12 && !ncms->Eof(); ++i, ncms->MoveNext()) {
        const std::string ncm = ncms->Fields("NCM").Value().texto(base::Regional::brasileiro());
        for (size_t n : {1, 2, 4, 5, 8})
            condicoes.push_back("LEFT(NCM, " + std::to_string(n) + ") = '" + ncm.substr(0, n) +
                                "'");
    }
    size_t achadas = 0;
    for (const std::string& condicao : condicoes) {
        SCOPED_TRACE(condicao);
        const std::string sql =
            "SELECT CODIGO, NCM FROM TABELA_PRO WHERE " + condicao + " ORDER BY CODIGO";
        auto doJet = linhasDoMotor(*jet, sql);
        EXPECT_EQ(doJet, linhasDoMotor(*copia, sql));
        achadas += doJet.size();
    }
    EXPECT_GT(achadas, condicoes.size());
}

INSTANTIATE_TEST_SUITE_P(Jetkit, ArquivoJetkit, ::testing::ValuesIn(casos),
                         [](const ::testing::TestParamInfo<CasoJetkit>& i) {
                             return std::string(i.param.nome);
                         });

// A copy larger than SQLite's cache: every page reaches the file with its checksum.
TEST_F(TesteMotor, ConversaoGrandeTemSomasQueConferem) {
    std::string arquivo = criarComJetkit(pasta, 40000, "--indice-ncm");
    auto resumo = motor.ConverterAccess(arquivo, pasta / "convertido.mdb");
    EXPECT_EQ(resumo.linhas, 40001);
    auto r = motor.VerificarBanco(pasta / "convertido.mdb");
    EXPECT_TRUE(r.comSomas);
    EXPECT_TRUE(r.semProblemas()) << r.paginasDanificadas.size() << " páginas danificadas";
}

}  // namespace
}  // namespace motor::teste
