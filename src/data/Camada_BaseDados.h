// Camada_BaseDados: the data layer over one open database, Access file or SQL Server through
// linked tables, with its settings, error reporting, queries, commands, editing and builders.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Erro.h"
#include "base/Valor.h"
#include "common/Rotinas.h"
#include "data/Camada_BaseDados_Estrutura.h"
#include "data/Codigos.h"
#include "data/dialect/ConstrutoresSql.h"
#include "platform/engine/DBEngine.h"
#include "platform/os/Sistema.h"
#include "platform/ui/CaixaMensagem.h"

namespace dados {

// What the layer stands on. The references must outlive the layer.
struct DependenciasCamada {
    os::Sistema& sistema;
    ui::CaixaMensagem& caixa;
    motor::DBEngine& motor;
    // The start-up folder without a trailing separator (where the converter's "Dlls" lies).
    std::string sPastaSistema;
    // The database path given to the converter when none is named; empty in this program.
    std::string sBaseAtual;
};

// A Boolean argument that an operation may rewrite: bound to the caller's variable, which then
// sees the new value, or to a value of its own when the caller passes a constant.
class BoolDoChamador {
  public:
    BoolDoChamador(bool& variavel) : valor_(&variavel) {}
    BoolDoChamador(const bool& valor) : proprio_(valor), valor_(&proprio_) {}
    BoolDoChamador(bool&& valor) : proprio_(valor), valor_(&proprio_) {}
    BoolDoChamador(const BoolDoChamador&) = delete;
    BoolDoChamador& operator=(const BoolDoChamador&) = delete;

    operator bool() const { return *valor_; }
    BoolDoChamador& operator=(bool valor) {
        *valor_ = valor;
        return *this;
    }

  private:
    bool proprio_ = false;
    bool* valor_;
};

// Operations that take vRotinaQueChamaTemTratamentoErro follow one protocol: with no open
// database they return at once; they clear the error fields; with the flag True every failure
// propagates as base::Erro unchanged; with it False the layer captures the failure into
// ErroNumero/ErroDescricao, reports it through the message box and returns its empty result.
// os::ProgramaEncerrado (the test platform's end of the program) always propagates.
class Camada_BaseDados {
  public:
    // Sets the engine options 62 = 120000 and 8 = 60000 and starts with no database.
    explicit Camada_BaseDados(const DependenciasCamada& dependencias);
    // Releases the queues and closes the database; never raises.
    ~Camada_BaseDados();
    Camada_BaseDados(const Camada_BaseDados&) = delete;
    Camada_BaseDados& operator=(const Camada_BaseDados&) = delete;

    // ---- public fields, in their fixed order ------------------------------------------
    std::unique_ptr<motor::Database> BancoDados;
    std::string BancoDados_Local;
    std::string BancoDados_Senha;  // ";pwd=" and the password; never shown or logged
    int32_t RegistrosAfetados = 0;
    int32_t ErroNumero = 0;
    std::string ErroDescricao;
    int32_t TipoBancoDados = kTipoAccess;  // kTipoAccess or kTipoSqlServer
    std::string SQL_Servidor;
    std::string SQL_User;
    std::string SQL_Base;
    std::string SQL_Password;
    std::string cConsultaExecutar;
    std::string cConsultaPadrao;
    std::vector<Camada_BaseDados_Estrutura> EstruturaTabela;
    std::vector<Camada_BaseDados_Estrutura> EstruturaCampo;
    std::vector<Camada_BaseDados_Estrutura> EstruturaIndice;
    std::vector<Camada_BaseDados_Estrutura> EditarCampoValor;
    std::string CodigoFluxoTemp;
    std::string CodigoMovTemp;
    std::string CodigoMovBancariaTemp;
    std::string CodigoChequeTemp;
    std::string CodigoCreditoTemp;
    std::string CodigoSenhaTemp;
    std::string CodigoCupomTemp;
    int16_t MinhaUN = 0;
    std::string MinhaMaquina;
    std::string VersaoBase;
    std::string VersaoCompletaBase;
    bool EmTransacao = false;
    std::string vBancoOriginal_Conexao;

    // ---- the object's small services ----------------------------------------------------
    // Replaces the pending field/value list by an empty one.
    void EDITAR_Limpar();
    // The machine number: always "99".
    static std::string Outros_BuscarNumeroMaquinas();
    // True when the path is a folder; never raises.
    bool Outros_Arquivos_ExisteDiretorio(const std::string& vDiretorio);
    // Lets window events run, then True when the file opens for reading; never raises.
    bool Outros_Arquivos_ExisteArquivo(const std::string& vPath);
    // The file-name part of a path ("" when it ends with the separator).
    static std::string Outros_Arquivos_RetornaBanco(const std::string& vLocalBanco);

    // ---- opening ----------------------------------------------------------------------
    // Opens vLocal (";pwd=..." in vSenha), decides the kind, on SQL Server may work on a
    // private copy under the profile, and loads the configuration values. On failure with
    // vRotinaQueChamaTemTratamentoErro False it reports (with the failing line number) and ends
    // the program; with it True the failure propagates. vLocal is rewritten to the copy's
    // path, and the caller's vCopiarSQLParaTemp/vTenhoDadosBancoOriginal to False/True, when
    // vForcarUtilizacaoSQLServerLocal is True. Pass variables to see the rewritten flags.
    void BASE_Definir(std::string& vLocal, const std::string& vSenha,
                      bool vRotinaQueChamaTemTratamentoErro = false,
                      BoolDoChamador vCopiarSQLParaTemp = true,
                      BoolDoChamador vTenhoDadosBancoOriginal = false, bool vTrocarSenha = false,
                      bool vSQLServerNaoExcluirTemporario = false,
                      bool vForcarUtilizacaoSQLServerLocal = false);
    // Reopens BancoDados_Local with BancoDados_Senha (reporting and ending on failure).
    void BASE_Refresh();
    // Loads MinhaUN, VersaoBase and VersaoCompletaBase from TABELA_CONFIG; always 0. Failures
    // propagate.
    int16_t Outros_Buscar_Dados_CFG();
    // True when the TABELA_CONFIG link of the file differs from vConexao (trimmed, upper-cased)
    // or when anything fails on the way.
    bool pConexaoDiferente(const std::string& vArquivoBanco, const std::string& vConexao);

    // ---- version hand-off ---------------------------------------------------------------
    // Starts the converter for vBase and ends the program; when it cannot be started because
    // of a failure, shows it and returns.
    void Atualizar_6x7(std::string& vBase);

    // ---- errors -----------------------------------------------------------------------
    void Erro_Limpar();
    // Keeps vErroPendente as the error being handled and captures it into ErroNumero and
    // ErroDescricao (on SQL Server a 3146 takes the engine list's first entry); drops the
    // pending field/value list.
    void Erro_Carregar(const base::Erro& vErroPendente);
    // On SQL Server the engine's error list as "(n-descrição)..." and a line break; "" else.
    std::string Func_Get_Error_DAO();
    // Composes the message into ErroDescricao and decides: 4 try again, 2 give up, 0 for an
    // unknown kind; ends the program on a lost SQL Server connection. sSql is not shown.
    int16_t Erro_Tratar(bool vMostrarErro, const std::string& vRotinaErro,
                        const std::string& vDetalhe = {}, bool vAtualizacao = false,
                        bool vLinkDuplicado = false, bool vMsgMovimentacao = true,
                        const std::string& sSql = {});

    // ---- queries ----------------------------------------------------------------------
    // A recordset of vSQL (or of a bare table name), or nullptr when there is no database,
    // for an unknown kind, or when the layer reported a failure.
    std::unique_ptr<motor::Recordset> CONSULTA_Carregar(
        std::string vSQL, bool vEdit = false, bool vRotinaQueChamaTemTratamentoErro = true,
        int16_t vTimeOut = tempo::Consulta);
    // Makes sure the pass-through definition for commands (vExecutar) or queries exists.
    void CONSULTA_CriarConsultaPassagem(bool vExecutar = false);
    // Deletes the program's pass-through definitions; never fails.
    void CONSULTA_Limpar();
    // Makes a one-row count exact by moving to the last row and back; failures propagate.
    void CONSULTA_Refresh(motor::Recordset& vRecordset, bool vNoAccess = false,
                          bool vNoSQLServer = false);
    // The declared size of a text column, -1 when it cannot be told.
    int16_t CONSULTA_TamanhoCampo(const std::string& vTabela, const std::string& vCampo);

    // ---- commands and editing -----------------------------------------------------------
    // Runs one action statement; RegistrosAfetados is its row count. On the SQL Server
    // pass-through path vSQL receives the wrapped text that was sent.
    void COMANDO_Executar(std::string& vSQL, bool vRotinaQueChamaTemTratamentoErro = true,
                          bool vRodarComoAccess = false, bool vDefinirIdioma = true,
                          int16_t vTimeOut = tempo::Consulta);
    // Appends a pair with the value written as SQL of the open dialect (kinds 0 to 6). Raises
    // base::Erro for a value that cannot be written (the list is then left as it was).
    void EDITAR_CampoValor(const std::string& vCampo, const base::Valor& vValor, int32_t vTipo);
    // Builds the UPDATE of the pending pairs, runs it through COMANDO_Executar and empties the
    // list; refuses (with a box) an UPDATE without condition outside TABELA_NF/TABELA_CONFIG.
    void EDITAR_Executar_UPDATE(const std::string& vTabela, const std::string& vWhere,
                                bool vRotinaQueChamaTemTratamentoErro = true,
                                bool vRodarComoAccess = false, int16_t vTimeOut = tempo::Curto);
    // The UPDATE text EDITAR_Executar_UPDATE would run; runs nothing, changes nothing.
    std::string Func_Get_SQL_EDITAR_Executar_UPDATE(const std::string& vTabela,
                                                    const std::string& vWhere,
                                                    bool vRotinaQueChamaTemTratamentoErro = true,
                                                    bool vRodarComoAccess = false,
                                                    int16_t vTimeOut = tempo::Curto) const;

    // ---- SQL builders: each writes one piece in the dialect of the open database ----------
    // (TipoBancoDados and the regional settings), as ConstrutoresSql does.
    std::string Con_Boolean(bool vTrue) const;
    std::string Con_Not(const std::string& vCampo) const;
    std::string Con_IsNull(const std::string& vExpressao, bool vNot = false) const;
    std::string Con_IIf(const std::string& vExpressao, const std::string& vParteVerdadeira,
                        const std::string& vParteFalsa, bool vNaoFinalizar = false) const;
    // A date (day first, optionally with the time of day) as a literal of the dialect.
    // Raises base::Erro 13 when the text must be rewritten and is not a date.
    std::string Con_DataHora(const std::string& vExpressao, bool vComHora, bool vComFormatacao,
                             bool vComApostrofe, bool vSoHora = false) const;
    // A date value or column without its time of day; no blank at either end.
    std::string Con_Data(const std::string& vExpressao, const std::string& vAlias = {}) const;
    std::string Con_IsDate(const std::string& vExpressao) const;
    // A number as a numeric literal with a decimal point; raises base::Erro 94 on Null.
    std::string Con_Valor(const base::Valor& vValor, bool vDivisao = false) const;
    std::string Con_Texto(const std::string& vExpressao) const;
    std::string Con_Inteiro(const std::string& vExpressao) const;
    std::string Con_Val(const std::string& vExpressao) const;
    std::string Con_ASC(const std::string& vExpressao) const;
    std::string Con_Trim(const std::string& vExpressao) const;
    std::string Con_Ucase(const std::string& vExpressao) const;
    std::string Con_Str(const std::string& vExpressao) const;
    std::string Con_Money(const std::string& vExpressao) const;
    // Access wildcards "*" and "?" as SQL Server's "%" and "_"; unchanged on Access.
    std::string Con_CaracterEspecial(const std::string& vExpressao) const;
    std::string Con_Mid(const std::string& vExpressao, const std::string& vStart,
                        const std::string& vLength) const;
    std::string Con_InStr(const std::string& vExpressao, const std::string& vProcurarPor,
                          int16_t vStart = 0) const;
    std::string Con_IsNumeric(const std::string& vExpressao, bool vNumerico = true) const;
    // vTipoDiferenca 0 days, 1 months, 2 years; any other value gives an empty text.
    std::string Con_DateDiff(int32_t vTipoDiferenca, const std::string& vData1,
                             const std::string& vData2) const;
    std::string Con_DateAdd(int32_t vTipoDiferenca, const std::string& vData1,
                            const std::string& vData2) const;
    std::string Con_Now() const;
    std::string Con_Idioma() const;

    // Formatting of dates, times and numbers. Con_Format answers an empty text outside 0..27;
    // a negative count of zeros (or of decimals on Access, or a negative divisor) raises
    // base::Erro 5.
    std::string Con_Format(const std::string& vExpressao, int32_t vTipoFormatacao) const;
    std::string Con_FormatZero(const std::string& vExpressao, int16_t vQtdZeros) const;
    std::string Con_FormatCasasDecimais(const std::string& vExpressao, int16_t vQtdCasas) const;
    std::string Con_FormatTextoEmValor(const std::string& vExpressao, bool vMonetario = false,
                                       int16_t vDivisor = 0) const;

    // ---- schema inspection (False or 0 on any failure; nothing shown or raised) ---------
    bool Existe_Tabela(const std::string& vTabela);
    bool Existe_Campo(const std::string& vTabela, const std::string& vCampo);
    bool Existe_Indice(const std::string& vTabela, const std::string& vIndice);
    bool Existe_Indice_PrimarioExclusivo(const std::string& vTabela, const std::string& vIndice);
    int16_t Tipo_Campo_Tabela(const std::string& vTabela, const std::string& vCampo);
    int16_t Tamanho_Campo(const std::string& vTabela, const std::string& vCampo);
    // True when no index of that name stands in the way of one with these properties; False
    // (the reason appended to vMensagem) when it exists with others. Used by the index repair.
    bool Func_Tabela_tem_este_Indice(const std::string& vTabela, const std::string& vIndice,
                                     std::string& vMensagem, bool vPrimario, bool vUnico,
                                     bool vIgnoreNulls);

    // ---- counter keys, keyed lookup, record copying, inserting records ----------------
    // A new temporary key of the movement table (a minus sign, a random part, the clock's
    // minutes and seconds, then MinhaMaquina), also stored in the pair's field; raises nothing.
    std::string Editar_Buscar_CodigoFluxo();
    std::string Editar_Buscar_CodigoMov();
    std::string Editar_Buscar_CodigoMovBancaria();
    std::string Editar_Buscar_CodigoCheque();
    std::string Editar_Buscar_CodigoCredito();
    std::string Editar_Buscar_CodigoSenha();
    std::string Editar_Buscar_CodigoCupom();
    // Finds the row carrying the pair's temporary key (up to 10 attempts half a second apart),
    // writes its final key (MinhaUN "00" and the counter "00000000") and today's date, and
    // leaves the final key in the pair's field. No row: nothing changes, nothing is shown. The
    // layer reports failures of its query and UPDATE; a query that gave no recordset (91), a
    // Null counter (94) or a final key outside 32 bits (6) raises base::Erro.
    void Editar_Trocar_CodigoFluxo();
    void Editar_Trocar_CodigoMov();
    void Editar_Trocar_CodigoMovBancaria();
    void Editar_Trocar_CodigoCheque();
    void Editar_Trocar_CodigoCredito();
    void Editar_Trocar_CodigoSenha();
    void Editar_Trocar_CodigoCupom();
    // True when no record has the key values vValores ("|" between them, "NULL" for null):
    // on Access by a seek of vRecordset (table-type) on vIndex, on SQL Server by replacing
    // vRecordset with a SELECT of vTabela on vCampos (vFormato 1 = text value, else a number:
    // any other value raises base::Erro 13). False when one was found, and also when the layer
    // reported a failure (see ErroNumero).
    bool CONSULTA_Seek(std::unique_ptr<motor::Recordset>& vRecordset, const std::string& vTabela,
                       const std::string& vIndex, const std::string& vCampos,
                       const std::string& vValores, const std::string& vFormato,
                       bool vRotinaQueChamaTemTratamentoErro = true);
    // Adds the current record's fields that are columns of its table to the field/value list,
    // each in the kind of its type, less those in vRestricoes (",NOME,"; written as 0 when also
    // in vNaoNulos). True when done; False, with nothing shown or recorded, on any failure.
    bool EDITAR_CopiarRegistros(motor::Recordset& RSTabelaOrigem, const std::string& vRestricoes,
                                const std::string& vNaoNulos = {},
                                const std::string& vTabelaRecebidaDireto = {});
    // Builds the INSERT of the pending pairs, runs it through COMANDO_Executar, empties the
    // list and, unless vCopiandoRegistro, runs the counter-key swap of a movement table.
    void EDITAR_Executar_INSERT(const std::string& vTabela,
                                bool vRotinaQueChamaTemTratamentoErro = true,
                                bool vCopiandoRegistro = false,
                                bool bInsert_Key_Unidade_Negocio = false);

  private:
    std::string pBuscarChaveTemporaria(std::string& vCampoTemp);
    // The swap of the pair numbered vPar in the movement tables' list
    // (Camada_BaseDados_EditarCodigoMov.cpp).
    void pTrocarChave(int vPar);
    // The swap of vTabela (any case) when it is a movement table; nothing for another table.
    void pTrocarChaveDaTabela(const std::string& vTabela);
    // Lets window events run until vSegundos have passed on the clock that does not jump.
    void pAguardar(double vSegundos);
    // The SQL of the query definition vConsulta; vConsulta itself when it cannot be read.
    std::string pRetornaSQLConsulta(const std::string& vConsulta);
    // The record's table name, upper case; raises base::Erro 5 when none can be told.
    std::string pTabelaDoRegistro(const motor::Recordset& vRecordset,
                                  const std::string& vTabelaRecebidaDireto);
    // Appends to `texto` one piece of every pending pair, in the order added, each after ", "
    // unless what the list gathered so far is still blank (the joining rule of the INSERT and
    // UPDATE statements).
    void pJuntarLista(
        std::string& texto,
        const std::function<void(std::string&, const Camada_BaseDados_Estrutura&)>& vPeca) const;
    std::string pTextoInsert(const std::string& vTabela, bool bInsert_Key_Unidade_Negocio) const;

  private:
    // The capture-or-pass-on protocol of the class comment, written once: with no open database
    // nothing runs and the empty result comes back; the error fields are cleared; then the
    // operation's own steps run as capturarOuRepassar says.
    template <class Passos, class Capturar>
    auto comTratamentoErro(bool vRotinaQueChamaTemTratamentoErro, Passos&& passos,
                           Capturar&& capturar) -> decltype(passos()) {
        if (!BancoDados) return decltype(passos())();
        Erro_Limpar();
        return capturarOuRepassar(vRotinaQueChamaTemTratamentoErro, passos, capturar);
    }
    // Runs the steps: with `repassar` a base::Erro they raise reaches the caller unchanged;
    // without, it goes to `capturar` and the empty result comes back. Nothing else is caught.
    template <class Passos, class Capturar>
    auto capturarOuRepassar(bool repassar, Passos&& passos, Capturar&& capturar)
        -> decltype(passos()) {
        if (repassar) return passos();
        try {
            return passos();
        } catch (const base::Erro& e) {
            capturar(e);
            return decltype(passos())();
        }
    }
    // The usual capture: the failure into ErroNumero and ErroDescricao (`descricao`, when given,
    // in place of the captured description), then shown through Erro_Tratar as a failure of
    // `rotina` with `detalhe`; `sql` goes to Erro_Tratar, which never shows it.
    void capturarFalha(const base::Erro& e, const char* rotina, const std::string& detalhe = {},
                       const std::string& sql = {}, const char* descricao = nullptr);

    // The open database's dialect, and its builders.
    Dialeto dialeto() const { return {TipoBancoDados, sistema_.regional()}; }
    ConstrutoresSql sql() const { return ConstrutoresSql(dialeto()); }
    bool eAccess() const { return dados::eAccess(TipoBancoDados); }
    bool eSqlServer() const { return dados::eSqlServer(TipoBancoDados); }

    // One run of BASE_Definir: its numbered stages and its handler
    // (Camada_BaseDados_BaseDefinir.cpp).
    class Abertura;
    // The open database; raises base::Erro 91 when there is none.
    motor::Database& banco();
    std::string pastaTemporaria() const;
    std::string conexaoTabelaConfig();
    bool existeBloqueio(const std::string& pasta, const std::string& nomeBloqueio);
    void pExcluirArquivoLocal(const std::string& vArquivo);

    void pTrocarSenha(const std::string& vLocal, const std::string& vSenha);
    void mostrarEEncerrar(int32_t numero, const std::string& texto);
    std::string senhaAnterior(const char* variavel) const;

    bool pExisteConsulta(const std::string& nome);
    motor::TableDef* tabelaDef(const std::string& vTabela);
    void mostrarErroRotina(const base::Erro& e, const std::string& rotina);
    // Shows a box of the error `numero` after logging it (RegistroErros).
    ui::Resposta mostrarRegistrando(int32_t numero, const ui::Mensagem& mensagem);

    os::Sistema& sistema_;
    ui::CaixaMensagem& caixa_;
    motor::DBEngine& motor_;
    comum::Rotinas rotinas_;
    std::string sPastaSistema_;
    std::string sBaseAtual_;

    std::string vBancoOriginal_Local;
    std::string vBancoCopia_Local;
    std::string vBancoCopia_Conexao;
    // The shared file's mark when this opening copied it: the refresh of the links writes
    // the copy back only over a file that still has it.
    std::optional<motor::MarcaArquivo> marcaOriginal_;
    // How many times in a row the refresh of the links was redone on a fresh copy.
    int refeitasVinculos_ = 0;

    // The error being handled, from the handler's catch until Erro_Limpar.
    std::optional<base::Erro> erroPendente_;

    // ---- schema changes: queues, statements, run, table links, index repair -----------
  public:
    // Each appends one change to its queue exactly as given (texts unchanged, nothing
    // checked); none touches the database or fails.
    void Est_Tabela_Criar(const std::string& vTabela, const std::string& vCamposSeparadosPorVirgula,
                          bool vIgnorarErro = false);
    void Est_Tabela_Deletar(const std::string& vTabela, bool vIgnorarErro = false);
    void Est_Tabela_AlterarNome(const std::string& vTabela, const std::string& vTabelaDestino,
                                bool vIgnorarErro = false);
    // vCampo is the whole definition: name, blank, Access type word ("NOME TEXT(40)").
    void Est_Campo_Criar(const std::string& vTabela, const std::string& vCampo,
                         bool vIgnorarErro = false);
    void Est_Campo_Deletar(const std::string& vTabela, const std::string& vCampo,
                           bool vIgnorarErro = false);
    void Est_Campo_AlterarNome(const std::string& vTabela, const std::string& vCampoOrigem,
                               const std::string& vCampoDestino, bool vIgnorarErro = false);
    void Est_Campo_AlterarValorPadrao(const std::string& vTabela, const std::string& vCampo,
                                      const std::string& vValorPadrao, bool vCampoTexto = false,
                                      bool vIgnorarErro = false);
    // Queues the size as "(n)" in CampoDestino, the field taken as text.
    void Est_Campo_AlterarTamanho(const std::string& vTabela, const std::string& vCampo,
                                  int16_t vTamanho, bool vIgnorarErro = false);
    // Note the order: the field list comes before the index name.
    void Est_Indice_Criar(const std::string& vTabela, const std::string& vCamposSeparadosPorVirgula,
                          const std::string& vIndice, bool vUnico = false, bool vPrimario = false,
                          bool vIgnorarErro = false);
    void Est_Indice_Deletar(const std::string& vTabela, const std::string& vIndice,
                            bool vIgnorarErro = false);
    void Est_Indice_AlterarNome(const std::string& vTabela, const std::string& vIndiceOrigem,
                                const std::string& vIndiceDestino, bool vIgnorarErro = false);
    // Criado of the first queued field (index) change with that kind, table and Campo (Indice),
    // texts compared exactly; False when there is none.
    bool Est_Campo_Criado(int32_t vTipoOperacao, const std::string& vTabela,
                          const std::string& vCampo) const;
    bool Est_Indice_Criado(int32_t vTipoOperacao, const std::string& vTabela,
                           const std::string& vIndice) const;
    // The SQL Server form of a field definition in Access terms ("ID COUNTER" gives
    // "ID INT IDENTITY(1,1) NOT NULL", an unknown type BIT). Raises base::Erro 5, 13 or 6 for
    // a TEXT size without ")", not a number or past 16 bits.
    std::string Est_TrocarTipoCampo(const std::string& vCampo);
    // Applies the table, field and index queues in order, emptying each once walked, then
    // refreshes the table links. Errors meaning a change is already in place (and every error
    // of an entry with IgnorarErro) are let pass; a busy database asks Retry/Cancel; any other
    // error is reported through Erro_Tratar (shown when vMostrarErro) into ErroNumero and
    // ErroDescricao and stops the run, the queue being walked and the later ones kept.
    // Raises no base::Erro. No database: returns at once.
    void ESTRUTURA_Executar(bool vMostrarErro = true);
    // SQL Server: adds the link vTabela to the server table of that name, with the connect
    // text of TABELA_CONFIG. Failures raise base::Erro. Nothing on Access.
    void Est_Tabela_Vincular(const std::string& vTabela);
    // SQL Server: refreshes every TABELA_ link (dropping those whose server table is gone),
    // links each server table that has none, and then writes the working copy back over the
    // database file and reopens it. Reports its own failures and ends; a failure of a new link
    // raises base::Erro. Nothing on Access or without a database.
    void Est_Tabela_AtualizarVinculos();
    // Removes, through a run of a deletion with IgnorarErro, the first existing index that
    // stands in the way of a queued index creation (other properties than those queued) and
    // creates the queued one in its place, the other queued index changes dropped, and
    // vMensagem tells which index went. On Access the old index stays when the new one cannot
    // be built (the failure is shown, the queue kept). Nothing changes when none stands in
    // the way. Shows its own failures; raises no base::Erro.
    void Sub_Verifica_Se_Indice_do_DB_E_o_mesmo_que_estou_tentando_criar(std::string& vMensagem);

  private:
    // One run of ESTRUTURA_Executar (Camada_BaseDados_EstruturaExecutar.cpp).
    class ExecucaoEstrutura;
    // Tries, in a transaction it always rolls back, to drop the entry's index and create it
    // as queued; raises the failure when the new index cannot take the old one's place.
    void provarTrocaDeIndice(const Camada_BaseDados_Estrutura& entrada);
    // The steps of Est_Tabela_AtualizarVinculos: refresh every link (False when a failure was
    // reported), link each server table that has none, and write the private copy back.
    bool pRefrescarVinculos();
    bool pVincularTabelasNovas(bool& adicionados);
    void pDevolverCopia();
    void relatarFalhaVinculos(const base::Erro& e, const std::string& detalhe);
    // Drops the primary index of the table named after " ON " in vInstrucao; True when done,
    // False (silently) when there is no such table, no primary index or the drop fails.
    bool pExcluirIndicePrimario(const std::string& vInstrucao);
};

}  // namespace dados
