// The checksum of every page: the files the engine makes carry it and keep it right, a single
// changed byte is the damaged-file error (3049) on reading and a page named by VerificarBanco,
// and files made before the checksums open, read and write as they did; the checksum of a page
// is the format's.
#include <optional>
#include <vector>

#include "ArquivoSemSomas.h"
#include "ArquivosJet.h"
#include "NomeCaso.h"
#include "platform/engine/Apoio.h"
#include "platform/engine/armazenamento/VfsSomas.h"

namespace motor::teste {
namespace {

constexpr size_t bytesPagina = 4096;
constexpr unsigned char folhaDeTabela = 0x0D;
constexpr unsigned char folhaDeIndice = 0x0A;

class SomasPaginas : public TesteMotor {
  public:
    DBEngine& motorDoTeste() { return motor; }
    std::string em(const std::string& nome) const { return pasta / nome; }
    // A file with rows spread over several pages: T (N, S indexed, D not).
    std::string criarComLinhas(const std::string& nome) {
        auto db = criar(nome);
        executar(*db, {"CREATE TABLE T (N LONG, S TEXT(20), D TEXT(100))",
                       "CREATE INDEX PorS ON T (S)"});
        db->BeginTrans();
        for (int i = 0; i < 300; ++i)
            db->Execute("INSERT INTO T VALUES (" + std::to_string(i) + ", 'chave-" +
                            std::to_string(i) + "', 'descricao-" + std::to_string(i) + "-" +
                            std::string(60, 'x') + "')",
                        dbFailOnError);
        db->CommitTrans();
        db->Close();
        return pasta / nome;
    }

  protected:
    // The rows of T as read through the engine: the error number, 0 when they read.
    int32_t lerTudo(const std::string& caminho) {
        return numeroDoErro([&] {
            auto db = motor.OpenDatabase(caminho);
            auto rs = db->OpenRecordset("SELECT N, D FROM T", dbOpenSnapshot);
            int linhas = 0;
            for (; !rs->Eof(); rs->MoveNext()) ++linhas;
            EXPECT_EQ(linhas, 300);
        });
    }
};

// Where `texto` lies in a page of type `tipo` (its first occurrence there).
size_t posicaoEmPagina(const std::string& bytes, const std::string& texto, unsigned char tipo) {
    for (size_t p = bytes.find(texto); p != std::string::npos; p = bytes.find(texto, p + 1)) {
        const size_t inicio = p / bytesPagina * bytesPagina;
        if (static_cast<unsigned char>(bytes[inicio + (inicio == 0 ? 100 : 0)]) == tipo) return p;
    }
    ADD_FAILURE() << texto << " em nenhuma página do tipo " << int{tipo};
    return 0;
}

int64_t paginaDe(size_t posicao) {
    return static_cast<int64_t>(posicao / bytesPagina) + 1;
}

// Every new file of the engine's making, and each copy, has checksums that all match.
struct CasoNovo {
    const char* nome;
    std::string (*fazer)(SomasPaginas& t);
};

void PrintTo(const CasoNovo& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class ArquivoNovo : public SomasPaginas, public ::testing::WithParamInterface<CasoNovo> {};

const CasoNovo casosNovos[] = {
    {"CreateDatabase", [](SomasPaginas& t) { return t.criarComLinhas("novo.mdb"); }},
    {"ConverterAccess",
     [](SomasPaginas& t) {
         t.motorDoTeste().ConverterAccess(::teste::pastaJet + "/testV2000.mdb",
                                          t.em("convertido.mdb"));
         return t.em("convertido.mdb");
     }},
    {"CopiarBanco",
     [](SomasPaginas& t) {
         t.motorDoTeste().CopiarBanco(t.criarComLinhas("origem.mdb"), t.em("copia.mdb"));
         return t.em("copia.mdb");
     }},
    {"DevolverBanco depois de mudar a copia",
     [](SomasPaginas& t) {
         DBEngine& motor = t.motorDoTeste();
         const std::string original = t.criarComLinhas("origem.mdb");
         const MarcaArquivo marca = motor.CopiarBanco(original, t.em("copia.mdb"));
         auto db = motor.OpenDatabase(t.em("copia.mdb"));
         db->Execute("UPDATE T SET D = 'mudada-' & N WHERE N < 200", dbFailOnError);
         db->Execute("DELETE FROM T WHERE N >= 250", dbFailOnError);
         db->Close();
         EXPECT_TRUE(motor.DevolverBanco(t.em("copia.mdb"), original, marca).has_value());
         return original;
     }},
};

TEST_P(ArquivoNovo, TemSomasQueConferem) {
    const std::string caminho = GetParam().fazer(*this);
    const std::string bytes = ::teste::ler(caminho);
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ(bytes[20], 8) << "os bytes reservados de cada página";
    const DBEngine::ResultadoVerificacao r = motor.VerificarBanco(caminho);
    EXPECT_TRUE(r.comSomas);
    EXPECT_EQ(r.paginas, static_cast<int64_t>(bytes.size() / bytesPagina));
    EXPECT_TRUE(r.semProblemas()) << (r.paginasDanificadas.empty() ? "" : "páginas danificadas");
    for (const auto& problema : r.problemasIntegridade) ADD_FAILURE() << problema;
}

INSTANTIATE_TEST_SUITE_P(Casos, ArquivoNovo, ::testing::ValuesIn(casosNovos), [](const auto& info) {
    return ::teste::nomeCaso(info.param.nome, info.index);
});

// A single changed byte: what an opening, a reading and VerificarBanco make of it.
struct CasoByte {
    const char* nome;
    bool comSomas;
    size_t (*posicao)(const std::string& bytes);
    int32_t erroAbertura;  // 0: the file opens
    int32_t erroLeitura;   // reading every row of T (when it opens); 0: the rows read
    bool paginaAcusada;    // VerificarBanco names the page of the byte
    bool integridadeAcusa;
};

void PrintTo(const CasoByte& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class ByteMudado : public SomasPaginas, public ::testing::WithParamInterface<CasoByte> {};

const CasoByte casosByte[] = {
    {"texto de um registro", true,
     [](const std::string& b) { return posicaoEmPagina(b, "descricao-150-", folhaDeTabela) + 3; },
     0, erro::ArquivoDanificado, true, false},
    {"soma de uma pagina de registros", true,
     [](const std::string& b) {
         const size_t p = posicaoEmPagina(b, "descricao-150-", folhaDeTabela);
         return p / bytesPagina * bytesPagina + bytesPagina - 2;
     },
     0, erro::ArquivoDanificado, true, false},
    {"tipo de uma pagina de registros",  // SQLite's check meets it too, and goes on
     true,
     [](const std::string& b) {
         return posicaoEmPagina(b, "descricao-150-", folhaDeTabela) / bytesPagina * bytesPagina;
     },
     0, erro::ArquivoDanificado, true, true},
    {"cabecalho da primeira pagina",  // the user version, which SQLite itself never reads
     true, [](const std::string&) { return size_t{61}; }, erro::ArquivoDanificado, 0, true, false},
    {"indice de um arquivo sem somas",  // reading the rows does not reach it
     false, [](const std::string& b) { return posicaoEmPagina(b, "chave-150", folhaDeIndice) + 7; },
     0, 0, false, true},
};

TEST_P(ByteMudado, ErroNaLeituraEPaginaNaVerificacao) {
    const CasoByte& caso = GetParam();
    std::string caminho = criarComLinhas("Talvo.mdb");
    if (!caso.comSomas) {
        ::teste::copiarSemSomas(caminho, pasta / "antigo.mdb");
        caminho = pasta / "antigo.mdb";
    }
    const std::string bytes = ::teste::ler(caminho);
    const size_t posicao = caso.posicao(bytes);
    ::teste::escrever(caminho, ::teste::comByteMudado(bytes, posicao));

    EXPECT_EQ(numeroDoErro([&] { motor.OpenDatabase(caminho)->Close(); }), caso.erroAbertura);
    if (caso.erroAbertura == 0) {
        EXPECT_EQ(lerTudo(caminho), caso.erroLeitura);
    }
    const DBEngine::ResultadoVerificacao r = motor.VerificarBanco(caminho);
    EXPECT_EQ(r.comSomas, caso.comSomas);
    EXPECT_EQ(r.paginasDanificadas, caso.paginaAcusada ? std::vector<int64_t>{paginaDe(posicao)}
                                                       : std::vector<int64_t>{});
    EXPECT_EQ(r.problemasIntegridade.empty(), !caso.integridadeAcusa);
    for (const std::string& problema : r.problemasIntegridade)
        EXPECT_EQ(problema.find('\n'), std::string::npos) << "uma linha por problema";
}

INSTANTIATE_TEST_SUITE_P(Casos, ByteMudado, ::testing::ValuesIn(casosByte), [](const auto& info) {
    return ::teste::nomeCaso(info.param.nome, info.index);
});

// A file made before the checksums opens, reads and writes as before, and stays without them.
TEST_F(SomasPaginas, ArquivoSemSomasAbreLeEscreve) {
    const std::string antigo = pasta / "antigo.mdb";
    ::teste::copiarSemSomas(criarComLinhas("Talvo.mdb"), antigo);
    ASSERT_EQ(::teste::ler(antigo)[20], 0);
    {
        auto db = motor.OpenDatabase(antigo);
        db->Execute("UPDATE T SET D = 'nova' WHERE N = 7", dbFailOnError);
        db->Execute("INSERT INTO T VALUES (300, 'chave-300', 'outra')", dbFailOnError);
        db->Close();
    }
    auto db = motor.OpenDatabase(antigo, false, true);
    auto rs = db->OpenRecordset("SELECT D FROM T WHERE N IN (7, 300) ORDER BY N", dbOpenSnapshot);
    EXPECT_EQ(rs->Fields("D").Value(), base::Valor("nova"));
    rs->MoveNext();
    EXPECT_EQ(rs->Fields("D").Value(), base::Valor("outra"));
    rs->Close();
    db->Close();
    EXPECT_EQ(::teste::ler(antigo)[20], 0);
    const DBEngine::ResultadoVerificacao r = motor.VerificarBanco(antigo);
    EXPECT_FALSE(r.comSomas);
    EXPECT_TRUE(r.semProblemas());
}

// VerificarBanco checks the password as an opening does.
TEST_F(SomasPaginas, VerificarExigeASenha) {
    criar("Talvo.mdb", ";pwd=Certa1")->Close();
    EXPECT_EQ(numeroDoErro([&] { motor.VerificarBanco(pasta / "Talvo.mdb", ";pwd=Errada"); }),
              erro::SenhaInvalida);
    EXPECT_TRUE(motor.VerificarBanco(pasta / "Talvo.mdb", ";pwd=Certa1").semProblemas());
}

// The checksum as the file format gives it, for pages of the smallest, the usual and the
// largest size (a pattern, or every byte 0xFF so that the sums wrap), and page numbers whose
// high bit is set: files written by one version must check under every other.
TEST(SomaDaPagina, ValoresDoFormato) {
    struct Caso {
        size_t tamanho;
        uint32_t numero;
        bool cheia;
        const char* soma;
    };
    const Caso casos[] = {{512, 1, false, "3eeab43d9fabeb1e"},
                          {4096, 2, false, "fd2c77babef4cfe5"},
                          {4096, 77777, true, "54405f8959068ac2"},
                          {65536, 4000000000u, false, "4533cbbc5b3c69df"}};
    for (const Caso& c : casos) {
        std::vector<unsigned char> pagina(c.tamanho);
        for (size_t i = 0; i < c.tamanho; ++i)
            pagina[i] = c.cheia ? 0xFF : static_cast<unsigned char>(i * 31 + 7);
        unsigned char soma[detalhe::bytesSoma];
        detalhe::calcularSoma(pagina.data(), c.tamanho, c.numero, soma);
        std::string hexa;
        for (unsigned char b : soma)
            hexa += "0123456789abcdef"[b >> 4], hexa += "0123456789abcdef"[b & 15];
        EXPECT_EQ(hexa, c.soma) << c.tamanho << " " << c.numero;
    }
}

}  // namespace
}  // namespace motor::teste
