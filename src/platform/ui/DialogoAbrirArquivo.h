// DialogoAbrirArquivo: the open-file dialog (title, initial file name, filter, chosen name).
#pragma once

#include <string>

namespace ui {

class DialogoAbrirArquivo {
  public:
    virtual ~DialogoAbrirArquivo() = default;
    virtual void definirTitulo(const std::string& titulo) = 0;
    // The filter as pairs of description and pattern separated by "|": "Arquivo TXT |*.txt".
    virtual void definirFiltro(const std::string& filtro) = 0;
    // The initial file name before showing; the chosen one afterwards.
    virtual void definirNomeArquivo(const std::string& nome) = 0;
    virtual std::string nomeArquivo() const = 0;
    // Shows the dialog and waits for the user. A cancelled dialog leaves the file name as it was.
    virtual void mostrarAbrir() = 0;
};

}  // namespace ui
