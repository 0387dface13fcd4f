// Errors: the engine's numbered error list, and the numbers the engine raises.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace motor {

// The numbers the engine raises (each with a Portuguese description of its own). Every failure
// of the engine is a base::Erro carrying one of these numbers; the same entry is then the only
// one in DBEngine::Errors (for a failed server call: the server's entries first, then 3146).
namespace erro {
inline constexpr int32_t ArgumentoInvalido = 3001;
inline constexpr int32_t TabelaJaExiste = 3010;       // also: a table-type name already used
inline constexpr int32_t ObjetoNaoEncontrado = 3011;  // link source table not found
inline constexpr int32_t ObjetoJaExiste = 3012;       // query definition name in use
inline constexpr int32_t ArquivoNaoEncontrado = 3024;
inline constexpr int32_t SomenteLeitura = 3027;  // recordset or database not updatable
inline constexpr int32_t SenhaInvalida = 3031;
inline constexpr int32_t ErroDisco = 3043;
inline constexpr int32_t ArquivoDanificado = 3049;
inline constexpr int32_t ArquivoOcupado = 3050;  // the lock file cannot be created
inline constexpr int32_t SemRegistroAtual = 3021;
inline constexpr int32_t ChaveDuplicada = 3022;
inline constexpr int32_t NaoEConsultaDeAcao = 3065;  // Execute of a SELECT
inline constexpr int32_t ErroSintaxe = 3075;         // syntax error or unknown name in SQL
inline constexpr int32_t AtualizarSemEdit = 3020;    // Update without Edit or AddNew
inline constexpr int32_t RecordsetNaoTabela = 3251;  // Index/Seek on a recordset not table-type
inline constexpr int32_t SemCampos = 3264;           // TableDef appended without fields
inline constexpr int32_t ItemNaoEncontrado = 3265;
inline constexpr int32_t CampoJaExisteNaColecao = 3191;
inline constexpr int32_t TabelaBloqueada = 3211;    // table in use: schema change refused
inline constexpr int32_t RegistroBloqueado = 3218;  // locked past the busy time-out
inline constexpr int32_t BaseBloqueada = 3260;      // busy past the busy time-out
inline constexpr int32_t TabelaBloqueadaOutroUsuario = 3262;
inline constexpr int32_t ChavePrimariaJaExiste = 3283;
inline constexpr int32_t IndiceJaExiste = 3284;
inline constexpr int32_t CampoNaoPodeSerNulo = 3314;
inline constexpr int32_t CampoNaoPodeSerVazio = 3315;
inline constexpr int32_t FormatoNaoReconhecido = 3343;
inline constexpr int32_t AbertoExclusivo = 3356;
inline constexpr int32_t TabelaOuRestricaoNaoExiste = 3371;
inline constexpr int32_t IndiceNaoExiste = 3372;
inline constexpr int32_t IndiceMesmoNome = 3375;
inline constexpr int32_t TabelaNaoExiste = 3376;
inline constexpr int32_t CampoJaExiste = 3380;
inline constexpr int32_t CampoNaoExiste = 3381;
inline constexpr int32_t ObjetoInvalido = 3420;    // object used after its database closed
inline constexpr int32_t TextoLongoDemais = 3163;  // value longer than the field's size
inline constexpr int32_t ConexaoOdbcFalhou = 3151;
inline constexpr int32_t ChamadaOdbcFalhou = 3146;
inline constexpr int32_t IsamNaoEncontrado = 3170;  // a link of a kind the engine cannot reach
inline constexpr int32_t SenhaSoExclusivo = 3621;   // NewPassword on a shared opening
inline constexpr int32_t OperacaoInvalida = 3219;
inline constexpr int32_t CampoEmIndice = 3280;  // Delete of a field an index uses
inline constexpr int32_t BaseJaExiste = 3204;   // CreateDatabase over an existing file
inline constexpr int32_t ErroConversao = 3421;  // a value that does not fit its field's type
inline constexpr int32_t ParametrosInsuficientes = 3061;  // an unknown name in SQL
inline constexpr int32_t EntradaNaoEncontrada = 3078;     // no table or query of that name
inline constexpr int32_t FuncaoDesconhecida = 3085;
inline constexpr int32_t SemRecursos = 3035;
inline constexpr int32_t SemTransacao = 3034;    // CommitTrans or Rollback without BeginTrans
inline constexpr int32_t SemIndiceAtual = 3019;  // Seek without Index
inline constexpr int32_t RegistroExcluido = 3167;
inline constexpr int32_t ConsultaNaoAtualizavel = 3073;  // a change to a link without a key
inline constexpr int32_t AlteradoPorOutro = 3197;        // the row changed on the server since read
}  // namespace erro

// One entry of the error list.
class Error {
  public:
    Error(int32_t numero, std::string descricao, std::string origem = {});
    int32_t Number() const { return numero_; }
    const std::string& Description() const { return descricao_; }
    const std::string& Source() const { return origem_; }

  private:
    int32_t numero_;
    std::string descricao_;
    std::string origem_;
};

// The error list of the last failure, in the order the engine reports them. Emptied and filled
// again by every failing engine call; successful calls leave it as it was.
class Errors {
  public:
    int32_t Count() const { return static_cast<int32_t>(itens_.size()); }
    // Entry `indice` counted from 0; raises 3265 when there is none.
    const Error& operator()(int32_t indice) const;
    const Error& Item(int32_t indice) const { return (*this)(indice); }

    // Used by the engine: replaces the list.
    void Definir(std::vector<Error> itens) { itens_ = std::move(itens); }

  private:
    std::vector<Error> itens_;
};

}  // namespace motor
