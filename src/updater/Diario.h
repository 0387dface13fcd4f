// Diario: the journal of an update run. One CSV file per run (the Brazilian ";" convention, so a
// spreadsheet opens it) lists every product the run changes, with what it held before, each line
// on the disk no later than the product's UPDATE.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/Regional.h"
#include "base/Valor.h"
#include "platform/os/Sistema.h"

namespace atualizador {

// One product changed by a run: its key and NCM, its code and three dates before the change,
// the code the run gave it and the rule's row text.
struct LinhaDiario {
    std::string codigo;
    base::Valor ncm;
    base::Valor cClassTribAnterior;
    base::Valor dataAtualizadoAnterior;
    base::Valor dataQvrAnterior;
    base::Valor dataWebAnterior;
    std::string cClassTribNovo;
    std::string regra;
    bool operator==(const LinhaDiario&) const = default;
};

// The columns of TABELA_PRO that a line holds, in LinhaDiario's order.
inline const std::vector<std::string> CamposDiario = {"CODIGO",          "NCM",      "CCLASSTRIB",
                                                      "DATA_ATUALIZADO", "DATA_QVR", "DATA_WEB"};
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
    // Creates `pasta` when missing and a new file in it named by the run's start,
    // "cclasstrib-AAAAMMDD-HHMMSS-NN.csv" (NN from 01, the first name not yet taken), with its
    // header line. Raises base::Erro 75 naming the folder when it cannot.
    Diario(const std::string& pasta, base::DataSerial inicio, const base::Regional& regional);
    // Hands over the lines still waiting and syncs them, without raising.
    ~Diario();
    Diario(const Diario&) = delete;
    Diario& operator=(const Diario&) = delete;

    // Adds the line to those waiting.
    void registrar(const LinhaDiario& linha);
    // Writes the waiting lines to the file; raises base::Erro 75 when they cannot be written
    // whole (they stay waiting).
    void entregar();
    // Writes the waiting lines and waits until every line is on the disk itself (they survive a
    // power cut); raises base::Erro 75 when either fails.
    void sincronizar();
    const std::string& caminho() const { return caminho_; }

  private:
    std::string caminho_;
    const base::Regional& regional_;
    int descritor_ = -1;
    std::string aEntregar_;
    bool naoSincronizado_ = false;  // written since the last sync
};

// The journal of the folder's latest run (undone or not), nothing when the folder holds none.
std::optional<std::string> ultimoDiario(const std::string& pasta);
// True when the journal's name marks it as undone ("...-desfeito.csv").
bool diarioDesfeito(const std::string& caminho);
// The name the journal takes once undone.
std::string caminhoDesfeito(const std::string& caminho);

// The lines of a journal, in the order written. Raises base::Erro 75 when the file cannot be
// read and 3001 when a line is not a journal line (wrong number of fields or a bad date).
// A last line cut short by a killed program is left out.
std::vector<LinhaDiario> lerDiario(const std::string& caminho, const base::Regional& regional);

}  // namespace atualizador
