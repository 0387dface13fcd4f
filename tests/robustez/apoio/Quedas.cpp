// Quedas: a killed update run and the verdict on the file it leaves.
#include "robustez/apoio/Quedas.h"

#include <signal.h>

#include <filesystem>
#include <random>
#include <set>
#include <stdexcept>

#include "base/Erro.h"
#include "base/Texto.h"
#include "robustez/apoio/Processo.h"
#include "updater/RegrasEmbutidas.h"

namespace robustez {

namespace fs = std::filesystem;

namespace {

// The date every run of janela_sem_tela writes.
constexpr const char* DataDaExecucao = "18/12/2026";

// The figure after "NOME " in janela_sem_tela's output, -1 when it is not there.
int64_t figura(const std::string& saida, const std::string& nome) {
    // rfind takes the last match, and stoll stops at the first character that is no digit:
    // "ESCRITAS 120" followed by a line break gives 120.
    auto p = saida.rfind(nome + " ");
    return p == std::string::npos ? -1 : std::stoll(saida.substr(p + nome.size() + 1));
}

// The codes a run may leave on a product of this NCM: those of the rules for its first eight
// digits (a later rule for the same NCM overwrites an earlier one within the run).
std::set<std::string> codigosPossiveis(const std::string& ncm) {
    std::set<std::string> r;
    // An NCM without a rule gives an empty set, so verificarAposFalha counts a change to such a
    // product as pelaMetade.
    for (const auto& regra : atualizador::RegrasEmbutidas)
        if (base::Left(ncm, 8) == regra.ncm) r.emplace(regra.cClassTrib);
    return r;
}

// Both signs are needed: the message alone could come from a run that failed later, and status 0
// alone from one that stopped short.
bool terminou(const Resultado& r) {
    return r.status == 0 && r.saida.find("Operação finalizada.") != std::string::npos;
}

}  // namespace

Resultado executarJanela(const std::string& pasta, const std::string& modo,
                         const std::vector<std::pair<std::string, std::string>>& ambiente,
                         bool semPrivilegios) {
    Execucao e;
    e.semPrivilegios = semPrivilegios;
    e.argumentos = {PROGRAMA_JANELA_SEM_TELA, modo};
    e.pasta = pasta;
    e.ambiente["TALVO_SENHA"] = Senha;
    // Applied after the password, so a pair named TALVO_SENHA would replace it.
    for (const auto& [nome, valor] : ambiente) e.ambiente[nome] = valor;
    return executar(e);
}

// The model itself is not updated: this run and those of executarComFalha work on copies, so the
// faults start from the same bytes.
Referencia prepararReferencia(const Pasta& pasta, int quantidade) {
    Referencia r;
    r.modelo = pasta / "modelo.mdb";
    criarTalvo(r.modelo, quantidade);
    r.original = lerProdutos(r.modelo);
    const std::string copia = pasta / "referencia";
    fs::create_directory(copia);
    fs::copy_file(r.modelo, copia + "/Talvo.mdb");
    Resultado execucao = executarJanela(copia, "atualizar");
    if (!terminou(execucao))
        throw std::runtime_error("a execução de referência não terminou: " + execucao.saida +
                                 execucao.erros);
    r.escritas = figura(execucao.saida, "ESCRITAS");
    r.bytes = figura(execucao.saida, "BYTES");
    r.final = lerProdutos(copia + "/Talvo.mdb");
    return r;
}

Veredito verificarAposFalha(const Referencia& referencia, const std::string& arquivo,
                            Resultado execucao) {
    Veredito v;
    v.execucao = std::move(execucao);
    v.morto = v.execucao.sinal == SIGKILL;
    const fs::path pasta = fs::path(arquivo).parent_path();
    // For Talvo.mdb this is Talvo.ldb in the same folder. It is looked for before lerProdutos
    // opens the file, so the answer concerns what the faulted run left.
    const std::string bloqueio = (pasta / (fs::path(arquivo).stem().string() + ".ldb")).string();
    v.bloqueioVelho = fs::exists(bloqueio);

    Produtos depois;
    // A file that does not open ends the verdict here: integridade stays empty, no second run is
    // made, and sobreviveu() is false.
    try {
        depois = lerProdutos(arquivo);
    } catch (const base::Erro& e) {
        v.abertura = std::to_string(e.numero()) + " " + e.descricao();
        return v;
    }
    v.integridade = integridade(arquivo);
    // Each original product falls into one of four counts: perdidos, intocados, alterados or
    // pelaMetade.
    for (const auto& [codigo, antes] : referencia.original) {
        auto it = depois.find(codigo);
        if (it == depois.end()) {
            ++v.perdidos;
            continue;
        }
        const Produto& agora = it->second;
        if (agora == antes) {
            ++v.intocados;
            continue;
        }
        // The code is checked against the possible ones and not against referencia.final, because
        // a run stopped between two rules for one NCM may leave the earlier rule's code.
        const bool inteiro = agora.ncm == antes.ncm && agora.descricao == antes.descricao &&
                             agora.dataAtualizado == DataDaExecucao &&
                             agora.dataQvr == DataDaExecucao && agora.dataWeb == DataDaExecucao &&
                             codigosPossiveis(antes.ncm).count(agora.cClassTrib) > 0;
        ++(inteiro ? v.alterados : v.pelaMetade);
    }
    // The loop above walks the original codes and cannot see added rows. One missing and one
    // unknown row make 2, so they do not cancel out.
    for (const auto& item : depois)
        if (!referencia.original.count(item.first)) ++v.perdidos;
    // Must be worked out before the second run, which changes the file.
    v.sucessoFalso = terminou(v.execucao) && depois != referencia.final;

    // The second run works on the file under the program's own name.
    const std::string talvo = (pasta / "Talvo.mdb").string();
    // When the names differ, the caller's path no longer exists after this call.
    if (arquivo != talvo) fs::rename(arquivo, talvo);
    // No fault settings are passed here. The checks below stop at the first that fails, and the
    // contents are compared last.
    Resultado segunda = executarJanela(pasta.string(), "atualizar");
    if (!terminou(segunda))
        v.segundaExecucao = "não terminou: " + segunda.saida + segunda.erros;
    else if (fs::exists(pasta / "Talvo.ldb"))
        v.segundaExecucao = "deixou o arquivo de bloqueio";
    else if (lerProdutos(talvo) != referencia.final)
        v.segundaExecucao = "os produtos diferem dos de uma execução sem falha";
    return v;
}

Veredito executarComFalha(const Referencia& referencia,
                          const std::vector<std::pair<std::string, std::string>>& falha) {
    Pasta pasta("falha");
    const std::string arquivo = pasta / "Talvo.mdb";
    fs::copy_file(referencia.modelo, arquivo);
    // The run is an argument, so it has ended before the verdict starts looking at the file.
    return verificarAposFalha(referencia, arquivo,
                              executarJanela(pasta.caminho(), "atualizar", falha));
}

Veredito quedaNaEscrita(const Referencia& referencia, int64_t escrita) {
    return executarComFalha(referencia, {{"ROBUSTEZ_MATAR_NA_ESCRITA", std::to_string(escrita)}});
}

std::vector<int64_t> pontosDeQueda(int64_t total, int quantidade, unsigned semente) {
    std::mt19937_64 gerador(semente);
    std::vector<int64_t> pontos;
    for (int i = 0; i < quantidade; ++i) {
        // With total 10 and quantidade 3 the stretches are [1, 3], [4, 6] and [7, 10].
        const int64_t inicio = 1 + total * i / quantidade;
        // With more points than writes a stretch can be empty, and the distribution needs inicio
        // <= fim: total 2 and quantidade 5 give 1, 1, 1, 2, 2.
        const int64_t fim = std::max(inicio, total * (i + 1) / quantidade);
        pontos.push_back(std::uniform_int_distribution<int64_t>(inicio, fim)(gerador));
    }
    return pontos;
}

}  // namespace robustez
