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
#include "tools/basedados/Vinculos.h"
#include "updater/Desfazer.h"
#include "updater/OrigemDiario.h"

namespace basedados {

namespace {

const base::Regional regional = base::Regional::brasileiro();

[[noreturn]] void uso() {
    throw base::Erro(
        3001,
        "Uso: basedados criar ARQUIVO | sql ARQUIVO [INSTRUÇÃO] | importar ARQUIVO TABELA CSV | "
        "tabelas ARQUIVO | vincular ARQUIVO \"ODBC;...\" [TABELA ...] | instalacao-servidor "
        "ARQUIVO \"ODBC;...\" | converter ORIGEM.mdb DESTINO.mdb | "
        "desfazer ARQUIVO DIARIO [--forcar] | verificar ARQUIVO",
        "basedados");
}

std::string conexao(const std::optional<std::string>& senha) {
    return senha && !senha->empty() ? ";pwd=" + motor::odbc::ValorConexao(*senha) : std::string();
}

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
        if (e.numero() != motor::erro::NaoEConsultaDeAcao) throw;
        auto rs = db.OpenRecordset(sql, motor::dbOpenSnapshot);
        imprimirLinhas(*rs, saida);
        return;
    }
    saida << db.RecordsAffected() << "\n";
}

void importar(motor::Database& db, const std::string& tabela, const std::string& caminhoCsv,
              std::ostream& saida) {
    std::ifstream csv(caminhoCsv, std::ios::binary);
    if (!csv)
        throw base::Erro(3024, "O arquivo CSV '" + caminhoCsv + "' não foi encontrado.",
                         "basedados");
    std::error_code erroPasta;
    if (std::filesystem::is_directory(caminhoCsv, erroPasta))
        throw base::Erro(3043, "'" + caminhoCsv + "' é uma pasta, não um arquivo CSV.",
                         "basedados");
    std::vector<comum::CampoCsv> cabecalho, registro;
    if (!comum::lerRegistro(csv, cabecalho))
        throw base::Erro(3001, "O arquivo CSV está vazio.", "basedados");
    auto rs = db.OpenRecordset(tabela, motor::dbOpenDynaset);
    std::vector<motor::Field*> campos;
    for (const auto& nome : cabecalho) campos.push_back(&rs->Fields(nome.value_or("")));
    int32_t linhas = 0;
    db.BeginTrans();
    try {
        while (comum::lerRegistro(csv, registro)) {
            if (registro.size() == 1 && !registro[0]) continue;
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
        }
        db.CommitTrans();
    } catch (...) {
        db.Rollback();
        throw;
    }
    saida << linhas << "\n";
}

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

// An Access file made a database file of this program, with a line per table and a summary.
void converter(motor::DBEngine& motor, const std::string& origem, const std::string& destino,
               const std::string& conexao, std::ostream& saida) {
    auto inicio = std::chrono::steady_clock::now();
    auto resumo = motor.ConverterAccess(
        origem, destino, conexao, [&](const std::string& tabela, int64_t linhas) {
            saida << "Tabela " << tabela << ": " << linhas << " linha(s)" << std::endl;
        });
    std::chrono::duration<double> tempo = std::chrono::steady_clock::now() - inicio;
    saida << "Convertido: " << resumo.tabelas << " tabela(s), " << resumo.linhas << " linha(s) em "
          << base::Valor(tempo.count()).texto(regional) << " s." << std::endl;
}

// Whose database the file is, as a journal records it: the server its TABELA_CONFIG links to,
// or the file itself.
atualizador::OrigemDiario origemDoBanco(motor::Database& db, const std::string& arquivo) {
    for (const auto& t : db.TableDefs())
        if (base::IguaisSemCaixa(t->Name(), "TABELA_CONFIG") && !base::Trim(t->Connect()).empty())
            return atualizador::origemDoServidor(t->Connect(), {});
    return atualizador::origemDoArquivo(arquivo, {});
}

// A journal of another database (or one that does not say whose it is) only when told.
void exigirMesmoBanco(motor::Database& db, const std::string& arquivo, const std::string& diario,
                      bool forcar) {
    const auto origem = atualizador::lerOrigem(diario, regional);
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
              bool forcar, std::ostream& saida) {
    exigirMesmoBanco(db, arquivo, diario, forcar);
    db.BeginTrans();
    atualizador::ResultadoDesfazer r;
    try {
        r = atualizador::desfazerDiario(diario, regional,
                                        atualizador::restaurarNoBanco(db, regional));
        db.CommitTrans();
    } catch (...) {
        // A failure the engine rolled back already (a full disk) must reach the user as itself,
        // not as the Rollback's "without BeginTrans".
        try {
            db.Rollback();
        } catch (const base::Erro&) {
        }
        throw;
    }
    atualizador::marcarDesfeito(diario);
    saida << comum::linhaCsv({"restaurados", std::to_string(r.restaurados)}) << "\n"
          << comum::linhaCsv({"ja_restaurados", std::to_string(r.jaRestaurados)}) << "\n"
          << comum::linhaCsv({"mantidos", std::to_string(r.mantidos)}) << "\n";
}

// A line per problem, or one that says there is none; 2 when there are problems.
int verificar(motor::DBEngine& motor, const std::string& arquivo, const std::string& conexao,
              std::ostream& saida) {
    const auto r = motor.VerificarBanco(arquivo, conexao);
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
    saida << r.paginasDanificadas.size() + r.problemasIntegridade.size()
          << " problema(s) encontrado(s).\n";
    return 2;
}

}  // namespace

int executar(const std::vector<std::string>& argumentos, std::istream& entrada, std::ostream& saida,
             std::ostream& erros, const std::optional<std::string>& senha,
             const std::optional<std::string>& senhaServidor) {
    try {
        if (argumentos.size() < 2) uso();
        const std::string& comando = argumentos[0];
        const std::string& arquivo = argumentos[1];
        motor::DBEngine motor;
        // Text read from a CSV becomes numbers and dates by the same convention it is written in.
        motor.DefinirRegional(regional);
        if (comando == "criar" && argumentos.size() == 2) {
            motor.CreateDatabase(arquivo, conexao(senha))->Close();
        } else if (comando == "sql" && argumentos.size() <= 3) {
            auto db = motor.OpenDatabase(arquivo, false, false, conexao(senha));
            if (argumentos.size() == 3) {
                instrucao(*db, argumentos[2], saida);
            } else {
                std::string linha;
                while (std::getline(entrada, linha)) {
                    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
                    if (!base::Trim(linha).empty()) instrucao(*db, linha, saida);
                }
            }
        } else if (comando == "importar" && argumentos.size() == 4) {
            auto db = motor.OpenDatabase(arquivo, false, false, conexao(senha));
            importar(*db, argumentos[2], argumentos[3], saida);
        } else if (comando == "vincular" && argumentos.size() >= 3) {
            const std::string texto = conexaoComSenha(argumentos[2], senhaServidor);
            const bool comSenha = temSenha(motor, arquivo);
            auto db = motor.OpenDatabase(arquivo, false, false, conexao(senha));
            vincular(*db, comSenha, texto, {argumentos.begin() + 3, argumentos.end()}, saida);
        } else if (comando == "instalacao-servidor" && argumentos.size() == 3) {
            instalacaoServidor(motor, arquivo, senha, conexaoComSenha(argumentos[2], senhaServidor),
                               saida);
        } else if (comando == "converter" && argumentos.size() == 3) {
            converter(motor, arquivo, argumentos[2], conexao(senha), saida);
        } else if (comando == "tabelas" && argumentos.size() == 2) {
            auto db = motor.OpenDatabase(arquivo, false, true, conexao(senha));
            listar(*db, saida);
        } else if (comando == "verificar" && argumentos.size() == 2) {
            const int status = verificar(motor, arquivo, conexao(senha), saida);
            saida.flush();
            return status;
        } else if (comando == "desfazer" &&
                   (argumentos.size() == 3 ||
                    (argumentos.size() == 4 && argumentos[3] == "--forcar"))) {
            auto db = motor.OpenDatabase(arquivo, false, false, conexao(senha));
            desfazer(*db, arquivo, argumentos[2], argumentos.size() == 4, saida);
        } else {
            uso();
        }
        saida.flush();
        return 0;
    } catch (const base::Erro& e) {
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
