// Logotipo: the program's logo, drawn in code (header band and window icon).
#pragma once

#include <QPixmap>
#include <QSize>

namespace atualizador {

// The logo at the given size in pixels.
QPixmap desenharLogotipo(QSize tamanho);

}  // namespace atualizador
