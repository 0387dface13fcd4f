// EsperarErro: checks that a call raises base::Erro with a given number.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "base/Erro.h"

namespace base {

inline void esperarErro(int32_t numero, const std::function<void()>& chamada) {
    try {
        chamada();
        ADD_FAILURE() << "nenhum erro; esperado " << numero;
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), numero) << e.descricao();
        EXPECT_FALSE(e.descricao().empty());
    }
}

}  // namespace base
