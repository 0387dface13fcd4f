// Console: the commands of basedados on the engine.
#include "tools/basedados/Console.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "base/Erro.h"
#include "base/Texto.h"
#include "common/Csv.h"
#include "platform/engine/DBEngine.h"
#include "platform/engine/odbc/ErroServidor.h"
#include "platform/engine/odbc/TextoConexao.h"
#include "tools/basedados/Ajuda.h"
#include "tools/basedados/Progresso.h"
#include "tools/basedados/Vinculos.h"
#include "updater/Desfazer.h"
#include "updater/OrigemDiario.h"

namespace basedados {

namespace {

// Runs one command line against the database engine. executar has lerLinha settle the options, the
// help and the usage errors; only an accepted command goes on to rodarComando, which opens the
// file if needed and calls the function for that command. Results go to the output stream, while
// the progress line and errors go to the error stream, so the line has to be erased before results
// are written. Failures travel as base::Erro up to executar, which turns them into a message and
// status 1. This regional setting is shared by CSV output, the engine and the journal, so text
// written by one is read alike by the others.
const base::Regional regional = base::Regional::brasileiro();

// An unset password and an empty one both give an empty connect text, which means no password.
std::string conexao(const std::optional<std::string>& senha) {
    return senha && !senha->empty() ? ";pwd=" + motor::odbc::ValorConexao(*senha) : std::string();
}

// The header is written before the first row is looked at, so a query without rows still gives one
// line. Rows are written as the recordset advances, without collecting them first.
void imprimirLinhas(motor::Recordset& rs, std::ostream& saida) {
    std::vector<std::string> cabecalho;
    for (const auto& f : rs.Fields()) cabecalho.push_back(comum::textoCsv(f->Name()));
    saida << comum::linhaCsv(cabecalho) << "\n";
    for (; !rs.Eof(); rs.MoveNext()) {
        std::vector<std::string> campos;
        for (const auto& f : rs.Fields()) campos.push_back(comum::campoCsv(f->Value(), regional));
        saida << comum::linhaCsv(campos) << "\n";
    }
}

// A query prints its rows; the engine tells one by refusing to Execute it (3065).
void instrucao(motor::Database& db, const std::string& sql, std::ostream& saida) {
    try {
        db.Execute(sql, motor::dbFailOnError);
    } catch (const base::Erro& e) {
        // Only the refusal of a query leads to the second attempt. Any other error, such as bad
        // syntax or a missing table, goes on to executar with its own number.
        if (e.numero() != motor::erro::NaoEConsultaDeAcao) throw;
        auto rs = db.OpenRecordset(sql, motor::dbOpenSnapshot);
        imprimirLinhas(*rs, saida);
        return;
    }
    saida << db.RecordsAffected() << "\n";
}

// Everything about the CSV file and its header is settled before the transaction begins, so those
// failures have nothing to roll back. After that one bad record undoes all the rows added before
// it.
void importar(motor::Database& db, const std::string& tabela, const std::string& caminhoCsv,
              std::ostream& saida, Progresso& progresso) {
    std::ifstream csv(caminhoCsv, std::ios::binary);
    if (!csv)
        throw base::Erro(3024, "O arquivo CSV '" + caminhoCsv + "' não foi encontrado.",
                         "basedados");
    // Linux lets a directory be opened for reading, so the stream test above can pass for one;
    // without this check the failure would show only at the first read. The error_code form makes
    // is_directory return false instead of throwing.
    std::error_code erroPasta;
    if (std::filesystem::is_directory(caminhoCsv, erroPasta))
        throw base::Erro(3043, "'" + caminhoCsv + "' é uma pasta, não um arquivo CSV.",
                         "basedados");
    std::vector<comum::CampoCsv> cabecalho, registro;
    if (!comum::lerRegistro(csv, cabecalho))
        throw base::Erro(3001, "O arquivo CSV está vazio.", "basedados");
    auto rs = db.OpenRecordset(tabela, motor::dbOpenDynaset);
    std::vector<motor::Field*> campos;
    // Fields are looked up once, in the header's order, which is what lets the CSV columns come in
    // any order: position i of a record goes to campos[i]. The pointers belong to rs, which must
    // outlive the loop.
    for (const auto& nome : cabecalho) campos.push_back(&rs->Fields(nome.value_or("")));
    int32_t linhas = 0;
    db.BeginTrans();
    try {
        while (comum::lerRegistro(csv, registro)) {
            // A blank line arrives as a single null field. It is skipped before the size check,
            // which would otherwise refuse it in a file with several columns, and it does not
            // count as imported.
            if (registro.size() == 1 && !registro[0]) continue;
            // The loop below indexes the record by the header's size, so a shorter record would be
            // read past its end. The 2 stands for the header and the record in hand: with 3 rows
            // imported, the message says 5.
            if (registro.size() != campos.size())
                throw base::Erro(3001,
                                 "A linha " + std::to_string(linhas + 2) + " do CSV tem " +
                                     std::to_string(registro.size()) + " campos; o cabeçalho tem " +
                                     std::to_string(campos.size()) + ".",
                                 "basedados");
            rs->AddNew();
            for (size_t i = 0; i < campos.size(); ++i)
                campos[i]->Value(registro[i] ? base::Valor(*registro[i]) : base::Valor::nulo());
            rs->Update();
            ++linhas;
            if (linhas % 1000 == 0)
                progresso.mostrar("Importando: " + std::to_string(linhas) + " linha(s)...");
        }
        // Forced, because no further message follows while the commit runs and the interval could
        // otherwise swallow this one.
        progresso.mostrar("Gravando " + std::to_string(linhas) + " linha(s)...", true);
        db.CommitTrans();
    } catch (...) {
        db.Rollback();
        throw;
    }
    progresso.apagar();
    saida << linhas << "\n";
}

// An empty Connect marks a local table, written with two fields; a link has four. A query is
// written with three even if its Connect is empty. Connect texts pass through semSenha, since a
// link can hold the server's password.
void listar(motor::Database& db, std::ostream& saida) {
    for (const auto& t : db.TableDefs()) {
        if (t->Connect().empty())
            saida << comum::linhaCsv({"tabela", comum::textoCsv(t->Name())}) << "\n";
        else
            saida << comum::linhaCsv({"vinculo", comum::textoCsv(t->Name()),
                                      comum::textoCsv(t->SourceTableName()),
                                      comum::textoCsv(motor::odbc::semSenha(t->Connect()))})
                  << "\n";
    }
    for (const auto& q : db.QueryDefs())
        saida << comum::linhaCsv({"consulta", comum::textoCsv(q->Name()),
                                  comum::textoCsv(motor::odbc::semSenha(q->Connect()))})
              << "\n";
}

// An Access file made a database file of this program, with a line per table (unless quiet) and
// a summary with the time in milliseconds.
void converter(motor::DBEngine& motor, const std::string& origem, const std::string& destino,
               const std::string& conexao, std::ostream& saida, Progresso& progresso, bool quieto) {
    // A steady clock, so that setting the system's time during a long conversion does not distort
    // the duration.
    auto inicio = std::chrono::steady_clock::now();
    // Running totals for the progress line only: after tables of 10 and 25 rows it shows 2 tables
    // and 35 rows. The final summary takes its figures from the engine's result.
    int64_t tabelas = 0, total = 0;
    progresso.mostrar("Convertendo '" + origem + "'...", true);
    auto resumo = motor.ConverterAccess(
        origem, destino, conexao, [&](const std::string& tabela, int64_t linhas) {
            ++tabelas;
            total += linhas;
            if (!quieto) {
                // Both streams may share one terminal, so the line is erased before the result is
                // written, and std::endl pushes the result out before the progress line is drawn
                // again.
                progresso.apagar();
                saida << "Tabela " << tabela << ": " << linhas << " linha(s)" << std::endl;
            }
            progresso.mostrar("Convertendo: " + std::to_string(tabelas) + " tabela(s), " +
                                  std::to_string(total) + " linha(s)...",
                              true);
        });
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - inicio);
    progresso.apagar();
    saida << "Convertido: " << resumo.tabelas << " tabela(s), " << resumo.linhas << " linha(s) em "
          << ms.count() << " ms." << std::endl;
}

// Whose database the file is, as a journal records it: the server its TABELA_CONFIG links to,
// or the file itself.
atualizador::OrigemDiario origemDoBanco(motor::Database& db, const std::string& arquivo) {
    // A local TABELA_CONFIG, or none at all, does not end the search with an answer; the file then
    // counts as its own database.
    for (const auto& t : db.TableDefs())
        if (base::IguaisSemCaixa(t->Name(), "TABELA_CONFIG") && !base::Trim(t->Connect()).empty())
            return atualizador::origemDoServidor(t->Connect(), {});
    return atualizador::origemDoArquivo(arquivo, {});
}

// A journal of another database (or one that does not say whose it is) only when told.
void exigirMesmoBanco(motor::Database& db, const std::string& arquivo, const std::string& diario,
                      bool forcar) {
    const auto origem = atualizador::lerOrigem(diario, regional);
    // With --forcar the origins are not compared. Without it, a journal that names no origin is
    // refused just like one that names another database, and the message tells the two cases
    // apart.
    if (forcar || (origem && atualizador::mesmoBanco(*origem, origemDoBanco(db, arquivo)))) return;
    throw base::Erro(3001,
                     "O diário '" + diario + "' " +
                         (origem ? "é de outra base de dados (" + origem->banco + ")"
                                 : "não diz de que base de dados é") +
                         ": nada foi alterado. Para aplicá-lo assim mesmo a '" + arquivo +
                         "', acrescente --forcar.",
                     "basedados");
}

// All the journal's products or none: the undo runs in one transaction.
void desfazer(motor::Database& db, const std::string& arquivo, const std::string& diario,
              bool forcar, std::ostream& saida, Progresso& progresso) {
    // Comes before BeginTrans, so a refused journal leaves the database untouched.
    exigirMesmoBanco(db, arquivo, diario, forcar);
    db.BeginTrans();
    atualizador::ResultadoDesfazer r;
    try {
        int64_t lidos = 0;
        auto restaurar = atualizador::restaurarNoBanco(db, regional);
        // The wrapper only counts products for the progress line and passes restaurar's answer
        // back to desfazerDiario, which returns the totals in r.
        r = atualizador::desfazerDiario(diario, regional, [&](const atualizador::ProdutoDiario& p) {
            if (++lidos % 100 == 0)
                progresso.mostrar("Desfazendo: " + std::to_string(lidos) + " produto(s)...");
            return restaurar(p);
        });
        progresso.mostrar("Gravando...", true);
        db.CommitTrans();
    } catch (...) {
        // A failure the engine rolled back already (a full disk) must reach the user as itself,
        // not as the Rollback's "without BeginTrans".
        try {
            db.Rollback();
        } catch (const base::Erro&) {
        }
        // The inner handler has ended by now, so this rethrows the first failure and not the one
        // from Rollback.
        throw;
    }
    // Renamed only after the commit: if the transaction fails, the journal keeps its name and can
    // be used again. It also stands outside the try, since there is no longer a transaction to
    // roll back if the renaming fails.
    atualizador::marcarDesfeito(diario);
    progresso.apagar();
    saida << comum::linhaCsv({"restaurados", std::to_string(r.restaurados)}) << "\n"
          << comum::linhaCsv({"ja_restaurados", std::to_string(r.jaRestaurados)}) << "\n"
          << comum::linhaCsv({"mantidos", std::to_string(r.mantidos)}) << "\n";
}

// A line per problem, or one that says there is none; 2 when there are problems.
int verificar(motor::DBEngine& motor, const std::string& arquivo, const std::string& conexao,
              std::ostream& saida, Progresso& progresso) {
    progresso.mostrar("Verificando '" + arquivo + "'...", true);
    const auto r = motor.VerificarBanco(arquivo, conexao);
    progresso.apagar();
    // A note, not a problem: a file without checksums can still end with status 0.
    if (!r.comSomas)
        saida << "O arquivo não tem somas de verificação nas páginas (foi feito antes delas): só "
                 "a integridade foi verificada.\n";
    for (int64_t pagina : r.paginasDanificadas)
        saida << "Página " << pagina << ": danificada (a soma de verificação não confere).\n";
    for (const std::string& problema : r.problemasIntegridade)
        saida << "Integridade: " << problema << "\n";
    if (r.semProblemas()) {
        if (r.comSomas)
            saida << "Sem problemas: " << r.paginas
                  << " página(s) conferida(s) e a integridade em ordem.\n";
        else
            saida << "Sem problemas: a integridade está em ordem.\n";
        return 0;
    }
    // Damaged pages and integrity problems are added up: 2 pages and 1 integrity problem give 3.
    saida << r.paginasDanificadas.size() + r.problemasIntegridade.size()
          << " problema(s) encontrado(s).\n";
    return 2;
}

// What a command runs with.
struct Execucao {
    std::istream& entrada;
    std::ostream& saida;
    const std::optional<std::string>& senha;
    const std::optional<std::string>& senhaServidor;
    Progresso& progresso;
    bool quieto;
};

// One command whose arguments the usage has accepted; its exit status.
int rodarComando(const std::string& comando, const std::vector<std::string>& argumentos,
                 Execucao& e) {
    // Present for any accepted command, because lerLinha has checked the count and the table's
    // lowest minimo is 1.
    const std::string& arquivo = argumentos[0];
    motor::DBEngine motor;
    // Text read from a CSV becomes numbers and dates by the same convention it is written in.
    motor.DefinirRegional(regional);
    if (comando == "criar") {
        // Creating the file is the whole command, so the new database is closed at once.
        motor.CreateDatabase(arquivo, conexao(e.senha))->Close();
    } else if (comando == "sql") {
        auto db = motor.OpenDatabase(arquivo, false, false, conexao(e.senha));
        // The table allows one or two arguments, so anything but two means that the statements
        // come from the input.
        if (argumentos.size() == 2) {
            instrucao(*db, argumentos[1], e.saida);
        } else {
            std::string linha;
            // The first failing statement throws out of the loop, so later lines are not read. No
            // transaction is opened around the lines, so a failure does not undo the statements
            // before it.
            while (std::getline(e.entrada, linha)) {
                // getline removes only the line feed; input with CRLF endings would leave a
                // carriage return at the end of the statement.
                if (!linha.empty() && linha.back() == '\r') linha.pop_back();
                if (!base::Trim(linha).empty()) instrucao(*db, linha, e.saida);
            }
        }
    } else if (comando == "importar") {
        auto db = motor.OpenDatabase(arquivo, false, false, conexao(e.senha));
        importar(*db, argumentos[1], argumentos[2], e.saida, e.progresso);
    } else if (comando == "vincular") {
        // The connect text is checked before the file is opened, so a wrong one is refused without
        // touching it.
        const std::string texto = conexaoComSenha(argumentos[1], e.senhaServidor);
        const bool comSenha = temSenha(motor, arquivo);
        auto db = motor.OpenDatabase(arquivo, false, false, conexao(e.senha));
        // The names start after the file and the connect text. With just those two arguments the
        // list is empty, which vincular takes as all the server's tables.
        vincular(*db, comSenha, texto, {argumentos.begin() + 2, argumentos.end()}, e.saida);
    } else if (comando == "instalacao-servidor") {
        instalacaoServidor(motor, arquivo, e.senha, conexaoComSenha(argumentos[1], e.senhaServidor),
                           e.saida);
    } else if (comando == "converter") {
        converter(motor, arquivo, argumentos[1], conexao(e.senha), e.saida, e.progresso, e.quieto);
    } else if (comando == "tabelas") {
        // Listing changes nothing, so the third argument, read-only in DAO's order, is true here.
        auto db = motor.OpenDatabase(arquivo, false, true, conexao(e.senha));
        listar(*db, e.saida);
    } else if (comando == "verificar") {
        // The only branch with a status of its own; the others succeed with 0 or throw.
        return verificar(motor, arquivo, conexao(e.senha), e.saida, e.progresso);
    } else if (comando == "desfazer") {
        auto db = motor.OpenDatabase(arquivo, false, false, conexao(e.senha));
        // A third argument can only be --forcar here, as lerLinha refuses anything else in that
        // place.
        desfazer(*db, arquivo, argumentos[1], argumentos.size() == 3, e.saida, e.progresso);
    }
    return 0;
}

// The command line read: the options before the command, the command and its arguments, or the
// help and the version. Writes the help, the version or a usage error itself (then `comando`
// stays null and `status` is the exit status).
struct Linha {
    const Comando* comando = nullptr;
    std::vector<std::string> argumentos;
    bool quieto = false;
    int status = 0;
};

// The order of the tests decides what the user sees. Help and unknown names are settled before
// arguments are counted, and only the last branch sets comando; the other ways out have already
// written their text and leave it null.
Linha lerLinha(const std::vector<std::string>& argumentos, std::ostream& saida, std::ostream& erros,
               const std::string& programa) {
    Linha l;
    size_t i = 0;
    // Options are read only up to the first word that is not one, so "-q desfazer A D --forcar"
    // leaves --forcar to the command. A lone "-" is too short to be an option and is taken as the
    // command's name.
    for (; i < argumentos.size() && argumentos[i].size() > 1 && argumentos[i][0] == '-'; ++i) {
        const std::string& opcao = argumentos[i];
        if (opcao == "-q" || opcao == "--quiet") {
            l.quieto = true;
        } else if (opcao == "-h" || opcao == "--help") {
            escreverAjuda(saida, programa);
            return l;
        } else if (opcao == "--version") {
            escreverVersao(saida, programa);
            return l;
        } else {
            escreverErroUso(erros, programa, "opção desconhecida: " + opcao + ".");
            l.status = 2;
            return l;
        }
    }
    if (i == argumentos.size()) {
        escreverErroUso(erros, programa, "falta o comando.");
        l.status = 2;
        return l;
    }
    const std::string& nome = argumentos[i];
    l.argumentos.assign(argumentos.begin() + i + 1, argumentos.end());
    // Counts as a request for help only when it is the sole argument, as in "converter --help".
    const bool pedeAjuda =
        l.argumentos.size() == 1 && (l.argumentos[0] == "--help" || l.argumentos[0] == "-h");
    // For "help criar" the command looked up is criar; otherwise it is the first word itself.
    const Comando* c = comando(nome == "help" && l.argumentos.size() == 1 ? l.argumentos[0] : nome);
    if (nome == "help" && l.argumentos.empty()) {
        escreverAjuda(saida, programa);
    } else if (nome == "help" && l.argumentos.size() > 1) {
        escreverErroUso(erros, programa, "help mostra a ajuda de um comando só.");
        l.status = 2;
    } else if (!c) {
        escreverErroUso(erros, programa,
                        "comando desconhecido: " + (nome == "help" ? l.argumentos[0] : nome) + ".");
        l.status = 2;
    } else if (nome == "help" || pedeAjuda) {
        escreverAjudaComando(saida, programa, *c);
    } else if (l.argumentos.size() < c->minimo || l.argumentos.size() > c->maximo) {
        escreverErroUso(erros, programa,
                        std::string(l.argumentos.size() < c->minimo ? "faltam argumentos"
                                                                    : "argumentos demais") +
                            " para " + nome + " (" + nome + " " + c->argumentos + ").");
        l.status = 2;
    } else if (nome == "desfazer" && l.argumentos.size() == 3 && l.argumentos[2] != "--forcar") {
        escreverErroUso(erros, programa,
                        "opção desconhecida para desfazer: " + l.argumentos[2] + " (desfazer " +
                            c->argumentos + ").");
        l.status = 2;
    } else {
        l.comando = c;
    }
    return l;
}

}  // namespace

int executar(const std::vector<std::string>& argumentos, std::istream& entrada, std::ostream& saida,
             std::ostream& erros, const std::optional<std::string>& senha,
             const std::optional<std::string>& senhaServidor, const Chamada& chamada) {
    const Linha linha = lerLinha(argumentos, saida, erros, chamada.programa);
    if (!linha.comando) {
        saida.flush();
        return linha.status;
    }
    // Declared outside the try so that the handler can still erase the line. With -q, or when the
    // error output is not a terminal, it writes nothing.
    Progresso progresso(erros, chamada.terminal && !linha.quieto);
    Execucao execucao{entrada, saida, senha, senhaServidor, progresso, linha.quieto};
    try {
        const int status = rodarComando(linha.comando->nome, linha.argumentos, execucao);
        saida.flush();
        return status;
    } catch (const base::Erro& e) {
        progresso.apagar();
        // Results already produced are pushed out before the error is written, which keeps their
        // order when both streams go to one terminal.
        saida.flush();
        erros << "Erro " << e.numero() << ": " << e.descricao() << std::endl;
        // A server's failure: the driver's and the server's reasons, in the engine's order.
        if (const auto* servidor = dynamic_cast<const motor::odbc::ErroServidor*>(&e)) {
            for (const auto& entrada : servidor->entradas())
                erros << "  (" << entrada.numero << "-" << entrada.descricao << ")" << std::endl;
        }
        return 1;
    }
}

}  // namespace basedados
