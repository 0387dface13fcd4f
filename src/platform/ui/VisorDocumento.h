// VisorDocumento: a window that shows a document (the user manual) for reading.
#pragma once

#include <string>

namespace ui {

class VisorDocumento {
  public:
    virtual ~VisorDocumento() = default;
    // Shows the document, written in Markdown, under the title; returns when the user closes it.
    virtual void mostrar(const std::string& titulo, const std::string& markdown) = 0;
};

}  // namespace ui
