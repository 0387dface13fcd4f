// Colecao: the errors and the name comparison of the collections.
#include "platform/engine/Colecao.h"

#include "base/Texto.h"
#include "platform/engine/apoio/ErrosMotor.h"

namespace motor::detalhe {

base::Erro erroNaColecao(int32_t numero, const std::string& item) {
    return erroMotor(numero, item);
}

bool mesmoNome(std::string_view a, std::string_view b) {
    return base::IguaisSemCaixa(a, b);
}

}  // namespace motor::detalhe
