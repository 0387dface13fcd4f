// Diario: the journal of an update run. One CSV file per run (the Brazilian ";" convention, so a
// spreadsheet opens it) says whose run it is (OrigemDiario) and lists every product the run
// changes, with what it held before and the date the run wrote, each line on the disk no later
// than the product's UPDATE.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "base/Regional.h"
#include "base/Valor.h"
#include "platform/os/Sistema.h"
#include "updater/OrigemDiario.h"

namespace atualizador {

// One product changed by a run: its key and NCM, its code and three dates before the change,
// the code the run gave it, the rule's row text and the date the run wrote in its three date
// fields (Empty in a journal made before journals recorded it).
struct LinhaDiario {
    std::string codigo;
    base::Valor ncm;
    base::Valor cClassTribAnterior;
    base::Valor dataAtualizadoAnterior;
    base::Valor dataQvrAnterior;
    base::Valor dataWebAnterior;
    std::string cClassTribNovo;
    std::string regra;
    base::Valor dataNova;
    bool operator==(const LinhaDiario&) const = default;
};

// The columns of TABELA_PRO that a line holds, in LinhaDiario's order.
inline const std::vector<std::string> CamposDiario = {"CODIGO",          "NCM",      "CCLASSTRIB",
                                                      "DATA_ATUALIZADO", "DATA_QVR", "DATA_WEB"};
// CamposDiario as the columns of a SELECT.
std::string colunasDoDiario();
// Sets a line's product values from its values of CamposDiario (its new code and rule are left
// as they are).
void preencherLinha(LinhaDiario& linha, const std::vector<base::Valor>& valores,
                    const base::Regional& r);

// The folder of the journals: the TALVO_PASTA_DIARIO setting when set and not blank, else the
// folder "diario-cclasstrib" inside `pastaBanco` (the folder that holds the database file).
std::string pastaDiarios(const os::Sistema& sistema, const std::string& pastaBanco);

// A journal being written. The file is made when the object is; registered lines wait in memory
// until `entregar` hands them to the operating system in one write (from then on a killed
// program leaves them in the file) or `sincronizar` puts them on the disk itself. An update run
// on a database file syncs before each commit of the engine, which is when its UPDATEs reach the
// disk; on a server, which commits each UPDATE at once, it hands each line over before the
// product's UPDATE is sent.
class Diario {
  public:
    // Creates `pasta` when missing and a new file in it, readable by its owner only, named by
    // the run's start, "cclasstrib-AAAAMMDD-HHMMSS-NN.csv" (NN from 01, the first name not yet
    // taken), with the run's origin (its order the next of the folder's) and the header line.
    // Raises base::Erro 75 naming the folder or file, with the system's reason, when it cannot.
    Diario(const std::string& pasta, OrigemDiario origem, const base::Regional& regional);
    // Hands over the lines still waiting and syncs them, without raising.
    ~Diario();
    Diario(const Diario&) = delete;
    Diario& operator=(const Diario&) = delete;

    // Adds the line to those waiting.
    void registrar(const LinhaDiario& linha);
    // Writes the waiting lines to the file. When they cannot be written whole, raises
    // base::Erro 75 with the system's reason (a full disk, ...) and takes back what the journal
    // holds since the last `firmar`: the lines of UPDATEs that will not run.
    void entregar();
    // Writes the waiting lines and waits until every line is on the disk itself (they survive a
    // power cut); on failure raises and takes back as `entregar` does. A sync that succeeds
    // firms what it put on the disk.
    void sincronizar();
    // The lines handed over so far stay, whatever fails later: their UPDATEs ran.
    void firmar();
    const std::string& caminho() const { return caminho_; }
    const OrigemDiario& origem() const { return origem_; }

  private:
    // Raises the failure of `acao` after taking back what is not firm.
    [[noreturn]] void falhar(const std::string& acao, int numeroSistema);

    std::string caminho_;
    OrigemDiario origem_;
    const base::Regional& regional_;
    int descritor_ = -1;
    std::string aEntregar_;
    off_t entregue_ = 0;            // bytes in the file
    off_t firme_ = 0;               // bytes that stay whatever fails
    bool naoSincronizado_ = false;  // written since the last sync
};

// A journal of a folder and the origin it records (nothing for a journal made before journals
// recorded one).
struct DiarioDaPasta {
    std::string caminho;
    std::optional<OrigemDiario> origem;
};
// The folder's journals (undone or not) in the order of their runs: by the order they record,
// journals without one first, each group by name.
std::vector<DiarioDaPasta> diariosDaPasta(const std::string& pasta);

// The journal of the folder's latest run (undone or not), nothing when the folder holds none.
std::optional<std::string> ultimoDiario(const std::string& pasta);
// Of the folder's journals `diarios` (diariosDaPasta), the latest run on the database of `origem`
// by its workstation.
std::optional<DiarioDaPasta> ultimoDiarioDe(const std::vector<DiarioDaPasta>& diarios,
                                            const OrigemDiario& origem);
// True when the journal's name marks it as undone ("...-desfeito.csv").
bool diarioDesfeito(const std::string& caminho);
// The name the journal takes once undone.
std::string caminhoDesfeito(const std::string& caminho);

// The lines of a journal, in the order written. Raises base::Erro 75 when the file cannot be
// read and 3001 when a line is not a journal line (wrong number of fields or a bad date).
// A last line cut short by a killed program is left out.
std::vector<LinhaDiario> lerDiario(const std::string& caminho, const base::Regional& regional);
// The origin a journal records, nothing when it records none; raises as lerDiario.
std::optional<OrigemDiario> lerOrigem(const std::string& caminho, const base::Regional& regional);

}  // namespace atualizador
