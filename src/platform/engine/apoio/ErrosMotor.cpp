// The engine's error texts, and SQLite's results as engine errors.
#include "platform/engine/apoio/ErrosMotor.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string_view>

#include "platform/engine/apoio/Erros.h"
#include "platform/engine/sql/Traducao.h"
#include "platform/os/ErroArquivo.h"

namespace motor::detalhe {

namespace {

// "%" marks where the detail goes.
const std::map<int32_t, std::string_view>& textos() {
    // Built once, on the first call, and shared by all later ones. The views point at string
    // literals, which live as long as the program; a text assembled at run time could not be
    // stored here.
    static const std::map<int32_t, std::string_view> t = {
        {erro::ArgumentoInvalido, "Argumento inválido. %"},
        {erro::TabelaJaExiste, "A tabela '%' já existe."},
        {erro::ObjetoNaoEncontrado, "O objeto '%' não foi encontrado."},
        {erro::ObjetoJaExiste, "Já existe um objeto com o nome '%'."},
        {erro::AtualizarSemEdit, "Update ou CancelUpdate sem Edit ou AddNew."},
        {erro::SemRegistroAtual, "Não há registro atual."},
        {erro::ChaveDuplicada,
         "As alterações não foram feitas porque criariam valores duplicados no índice, na "
         "chave primária ou na relação. %"},
        {erro::ArquivoNaoEncontrado, "O arquivo de banco de dados '%' não foi encontrado."},
        {erro::SomenteLeitura,
         "Não é possível atualizar: o banco de dados ou o objeto é "
         "somente leitura."},
        {erro::SenhaInvalida, "Senha inválida."},
        {erro::ErroDisco, "Erro de disco ou de rede ao acessar o banco de dados. %"},
        {erro::ArquivoDanificado, "O banco de dados '%' está danificado e precisa ser reparado."},
        {erro::ArquivoOcupado, "Não foi possível criar o arquivo de bloqueio '%'."},
        {erro::NaoEConsultaDeAcao, "Não é possível executar uma consulta de seleção."},
        {erro::ParametrosInsuficientes, "Poucos parâmetros: '%' não é um campo conhecido."},
        {erro::ErroSintaxe, "Erro na instrução SQL: %"},
        {erro::EntradaNaoEncontrada, "A tabela ou consulta '%' não foi encontrada."},
        {erro::FuncaoDesconhecida, "Função desconhecida na expressão: %"},
        {erro::TextoLongoDemais, "O campo '%' é pequeno demais para o valor dado."},
        {erro::BaseJaExiste, "O banco de dados '%' já existe."},
        {erro::TabelaBloqueada,
         "A tabela '%' está em uso por outra pessoa ou processo e não pode ser alterada."},
        {erro::RegistroBloqueado, "Não foi possível atualizar; o registro está bloqueado."},
        {erro::OperacaoInvalida, "Operação inválida. %"},
        {erro::RecordsetNaoTabela, "A operação não é permitida neste tipo de objeto."},
        {erro::BaseBloqueada,
         "Não foi possível atualizar; bloqueado por outro usuário ou processo."},
        {erro::TabelaBloqueadaOutroUsuario,
         "Não foi possível bloquear a tabela '%'; ela está em uso por outro usuário ou processo."},
        {erro::SemCampos, "Não há campos definidos: não é possível acrescentar a tabela '%'."},
        {erro::ItemNaoEncontrado, "O item '%' não foi encontrado nesta coleção."},
        {erro::CampoEmIndice, "O campo '%' faz parte de um índice e não pode ser excluído."},
        {erro::ChavePrimariaJaExiste, "A tabela já tem uma chave primária."},
        {erro::IndiceJaExiste, "O índice '%' já existe."},
        {erro::CampoJaExisteNaColecao, "O campo '%' já está definido."},
        {erro::CampoNaoPodeSerNulo, "O campo '%' não pode conter um valor nulo."},
        {erro::CampoNaoPodeSerVazio, "O campo '%' não pode ser um texto vazio."},
        {erro::FormatoNaoReconhecido,
         "O arquivo '%' não é um banco de dados deste programa (formato não reconhecido)."},
        {erro::AbertoExclusivo,
         "O banco de dados '%' está aberto com exclusividade por outra pessoa ou processo, ou "
         "não pode ser aberto com exclusividade porque outros o têm aberto."},
        {erro::TabelaOuRestricaoNaoExiste, "A tabela ou restrição '%' não existe."},
        {erro::IndiceNaoExiste, "O índice '%' não existe nesta tabela."},
        {erro::IndiceMesmoNome, "A tabela já tem um índice chamado '%'."},
        {erro::TabelaNaoExiste, "A tabela '%' não existe."},
        {erro::CampoJaExiste, "O campo '%' já existe na tabela."},
        {erro::CampoNaoExiste, "O campo '%' não existe na tabela."},
        {erro::ObjetoInvalido, "Objeto inválido ou não mais definido."},
        {erro::ErroConversao, "Erro de conversão de tipo de dados. %"},
        {erro::ConexaoOdbcFalhou, "ODBC--falha na conexão com '%'."},
        {erro::ChamadaOdbcFalhou, "A chamada ODBC falhou."},
        {erro::IsamNaoEncontrado, "O tipo de vínculo de '%' não é conhecido por este programa."},
        {erro::SenhaSoExclusivo,
         "A senha só pode ser trocada com o banco de dados aberto com exclusividade."},
        {erro::SemRecursos, "Recursos do sistema esgotados."},
        {erro::SemTransacao, "CommitTrans ou Rollback sem BeginTrans."},
        {erro::SemIndiceAtual, "Operação inválida sem um índice atual."},
        {erro::RegistroExcluido, "O registro foi excluído."},
        {erro::ConsultaNaoAtualizavel,
         "A operação deve usar uma consulta atualizável: o vínculo '%' não tem um índice único "
         "no servidor."},
        {erro::AlteradoPorOutro,
         "Outro usuário alterou ou excluiu este registro de '%' depois que ele foi lido; a "
         "alteração não foi gravada."},
    };
    return t;
}

// Every "%" of the model takes the whole detail, while a "%" inside the detail is copied as it is,
// since only the model is scanned. Trailing spaces are then dropped, so that "Argumento inválido.
// %" with an empty detail ends cleanly as "Argumento inválido."
std::string montar(std::string_view modelo, const std::string& detalhe) {
    std::string r;
    for (char c : modelo) {
        if (c == '%')
            r += detalhe;
        else
            r += c;
    }
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
}

// The text after "prefixo" in SQLite's message, or nothing.
bool depoisDe(std::string_view mensagem, std::string_view prefixo, std::string& resto) {
    // substr stops at the end of a message shorter than the prefix, so such a message just
    // compares unequal. On a mismatch `resto` keeps its earlier value, which lets erroSqlite try
    // several prefixes with one variable.
    if (mensagem.substr(0, prefixo.size()) != prefixo) return false;
    resto = std::string(mensagem.substr(prefixo.size()));
    return true;
}

// "T.C" of a constraint message: the field name after the last point.
std::string campoDe(const std::string& alvo) {
    // "Clientes.Nome" gives "Nome"; a text without a point comes back whole, the empty text
    // included.
    auto p = alvo.rfind('.');
    return p == std::string::npos ? alvo : alvo.substr(p + 1);
}

}  // namespace

base::Erro erroMotor(int32_t numero, const std::string& detalhe) {
    // The error is returned, not thrown: the caller writes the throw. A number missing from the
    // table still gives a usable error, as 9999 with detail "x" reads "Erro 9999. x". A new number
    // in Erros.h therefore needs its entry in textos() to get a text of its own.
    auto it = textos().find(numero);
    std::string descricao = it == textos().end() ? "Erro " + std::to_string(numero) + ". " + detalhe
                                                 : montar(it->second, detalhe);
    return base::Erro(numero, descricao, "motor");
}

base::Erro erroSomenteLeituraJet(const std::string& caminho) {
    // Composed here because the table's text for 3027 has no "%": erroMotor would drop the path.
    // The number stays the same, so code that tests for 3027 treats both alike.
    return base::Erro(erro::SomenteLeitura,
                      "Não é possível atualizar: '" + caminho +
                          "' é um banco de dados do Access, que este programa lê mas não altera. "
                          "Para alterá-lo, converta-o num banco de dados deste programa com "
                          "\"basedados converter " +
                          caminho + " NOVO.mdb\" e use o novo arquivo.",
                      "motor");
}

base::Erro erroFormato(const std::string& caminho, const std::string& motivo) {
    // Keeps the number 3343 but replaces the table's fixed reason with `motivo`, which must read
    // on directly after the quoted file name and bring its own full stop.
    return base::Erro(erro::FormatoNaoReconhecido, "O arquivo '" + caminho + "' " + motivo,
                      "motor");
}

base::Erro erroSomenteLeituraPasta(const std::string& caminho) {
    // The error_code overload of absolute reports a failure through `falha` instead of throwing a
    // filesystem exception, which would not be a base::Erro. Making the path absolute gives a bare
    // "dados.mdb" a folder to name, and the normalization resolves dots: "/a/b/../dados.mdb" names
    // "/a".
    std::error_code falha;
    const std::string pasta =
        std::filesystem::absolute(caminho, falha).lexically_normal().parent_path().string();
    return base::Erro(erro::SomenteLeitura,
                      "Não é possível atualizar: a pasta '" + pasta +
                          "' é somente leitura para este usuário, e o banco de dados '" + caminho +
                          "' foi aberto só para consulta (nela não se pode criar o arquivo de "
                          "bloqueio). Para atualizar, dê ao usuário permissão de gravar na pasta "
                          "ou use o arquivo numa pasta em que ele possa gravar.",
                      "motor");
}

namespace {

// What the system said of a failed read, write or opening, in Portuguese (SQLite's own texts are
// in English).
std::string causaDoSistema(sqlite3* conexao, int codigo) {
    // The system's error number is kept per connection, so without one only the SQLite code can
    // tell the cause. Zero means that the system reported nothing, and the switch below chooses
    // the text.
    const int sistema = conexao != nullptr ? sqlite3_system_errno(conexao) : 0;
    if (sistema != 0) return os::textoErroSistema(sistema) + ".";
    // The low byte of an extended code is its primary code. SQLITE_IOERR_READ is 266, that is 10 +
    // 256, and the mask leaves 10, SQLITE_IOERR, which takes the default text.
    switch (codigo & 0xff) {
        case SQLITE_CANTOPEN:
            return "não foi possível abrir o arquivo.";
        case SQLITE_PROTOCOL:
            return "falha no bloqueio do arquivo.";
        default:
            return "erro de entrada e saída no disco.";
    }
}

}  // namespace

// Goes from the most specific evidence to the least: a registered function's own error, the
// extended code, the primary code, and last the wording of the message. Callers must pass the
// extended code: a bare SQLITE_CONSTRAINT matches none of the constraint cases and would end as
// 3075.
base::Erro erroSqlite(sqlite3* conexao, int codigo) {
    // The message belongs to the connection's latest call, so this must run before another SQLite
    // call on that connection replaces it.
    std::string mensagem = conexao != nullptr ? sqlite3_errmsg(conexao) : sqlite3_errstr(codigo);
    // A registered function can only hand its failure to SQLite as an error text, so the text is
    // examined before the code, which would lead to a more general error.
    if (auto proprio = sql::erroDeFuncao(mensagem)) return *proprio;
    std::string resto;
    // Switches on the full code because the constraint kinds share one primary code, and masking
    // would make them indistinguishable.
    switch (codigo) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            return erroMotor(erro::ChaveDuplicada);
        case SQLITE_CONSTRAINT_NOTNULL:
            // "NOT NULL constraint failed: Clientes.Nome" leaves "Clientes.Nome" in `resto`, and
            // campoDe reduces it to "Nome" for the description of 3314.
            depoisDe(mensagem, "NOT NULL constraint failed: ", resto);
            return erroMotor(erro::CampoNaoPodeSerNulo, campoDe(resto));
        // The constraint's name carries the broken rule and the field: "CHECK constraint failed:
        // tamanho:Nome" becomes 3163 for "Nome". These prefixes must match the names given to the
        // constraints when a table is created. A constraint named otherwise is reported as 3075
        // with SQLite's message.
        case SQLITE_CONSTRAINT_CHECK:
            if (depoisDe(mensagem, "CHECK constraint failed: tamanho:", resto))
                return erroMotor(erro::TextoLongoDemais, resto);
            if (depoisDe(mensagem, "CHECK constraint failed: tipo:", resto))
                return erroMotor(erro::ErroConversao, "Campo '" + resto + "'.");
            if (depoisDe(mensagem, "CHECK constraint failed: vazio:", resto))
                return erroMotor(erro::CampoNaoPodeSerVazio, resto);
            return erroMotor(erro::ErroSintaxe, mensagem);
        default:
            break;
    }
    // SQLite refuses to begin writing into a moved file; the user must hear that the file
    // went, not that it is read-only.
    if (codigo == SQLITE_READONLY_DBMOVED) return erroArquivoMovido(conexao);
    // A page whose checksum does not match (VfsSomas.h): the file is damaged, not the disk.
    if (codigo == SQLITE_IOERR_DATA)
        return erroMotor(erro::ArquivoDanificado, sqlite3_db_filename(conexao, "main"));
    // From here the primary code decides. The two extended codes tested above had to come first:
    // masked, the moved file would be reported as read-only (3027) and the checksum mismatch as a
    // disk error (3043).
    switch (codigo & 0xff) {
        case SQLITE_FULL:
            return erroMotor(erro::ErroDisco, "Não há espaço livre no disco.");
        // ocupadoComo recognizes a busy file by this number, 3260, and renames it for the
        // operation at hand. Another number here would pass through it unchanged.
        case SQLITE_BUSY:
            return erroMotor(erro::BaseBloqueada);
        // Raised as 3218 at once, so ocupadoComo lets it through as it is, whatever number its
        // caller asked for.
        case SQLITE_LOCKED:
            return erroMotor(erro::RegistroBloqueado);
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_PROTOCOL:
            return erroMotor(erro::ErroDisco, causaDoSistema(conexao, codigo));
        case SQLITE_CORRUPT:
            return erroMotor(erro::ArquivoDanificado, sqlite3_db_filename(conexao, "main"));
        case SQLITE_NOTADB:
            return erroMotor(erro::FormatoNaoReconhecido, sqlite3_db_filename(conexao, "main"));
        case SQLITE_READONLY:
            return erroMotor(erro::SomenteLeitura);
        case SQLITE_NOMEM:
            return erroMotor(erro::SemRecursos);
        default:
            break;
    }
    // What is left is mostly the generic SQLITE_ERROR, where only the English wording tells the
    // cases apart. "no such column: Nom" becomes 3061 for "Nom"; a wording that matches no prefix
    // falls to 3075.
    if (depoisDe(mensagem, "no such table: ", resto))
        return erroMotor(erro::EntradaNaoEncontrada, resto);
    if (depoisDe(mensagem, "no such column: ", resto))
        return erroMotor(erro::ParametrosInsuficientes, resto);
    if (depoisDe(mensagem, "no such function: ", resto))
        return erroMotor(erro::FuncaoDesconhecida, resto);
    // Both tests are needed, as "table T has no column named X" begins the same way. For "table
    // Clientes already exists", `resto` is "Clientes already exists" and the cut at the first
    // space leaves "Clientes".
    if (depoisDe(mensagem, "table ", resto) &&
        mensagem.find(" already exists") != std::string::npos)
        return erroMotor(erro::TabelaJaExiste, resto.substr(0, resto.find(' ')));
    return erroMotor(erro::ErroSintaxe, mensagem);
}

base::Erro erroArquivoMovido(sqlite3* conexao) {
    // The connection must still be open, as the name is asked of it. The path shown is the one the
    // file was opened under, not the place it may have gone to.
    return erroMotor(erro::ErroDisco, "O arquivo '" +
                                          std::string(sqlite3_db_filename(conexao, "main")) +
                                          "' foi movido ou apagado enquanto estava aberto.");
}

void exigirNoLugar(sqlite3* conexao) {
    int movido = 0;
    // Both conditions matter: a VFS that does not know this query returns another code, and then
    // nothing is raised. The answer holds only for the moment of the call, so it belongs right
    // before the work it protects.
    if (sqlite3_file_control(conexao, "main", SQLITE_FCNTL_HAS_MOVED, &movido) == SQLITE_OK &&
        movido)
        throw erroArquivoMovido(conexao);
}

void exigirArquivoComum(const std::string& caminho, mode_t modo) {
    // Decides from the mode alone, so the caller can refuse the file before opening it. A
    // directory is not regular either and gets the last description, "um arquivo especial".
    if (S_ISREG(modo)) return;
    // Opening a pipe waits for a writer that may never come; a device is no database either.
    const char* tipo = S_ISFIFO(modo)                   ? "um pipe nomeado (FIFO)"
                       : S_ISSOCK(modo)                 ? "um soquete"
                       : S_ISCHR(modo) || S_ISBLK(modo) ? "um dispositivo"
                                                        : "um arquivo especial";
    // Keeps the number 3024 with a text of its own, since the table's says that the file was not
    // found, while here it exists but is of the wrong kind.
    throw base::Erro(erro::ArquivoNaoEncontrado,
                     "'" + caminho + "' não é um arquivo de banco de dados: é " + tipo + ".",
                     "motor");
}

}  // namespace motor::detalhe
