// Tests of the focus and progress-step routines, on the headless controls.
#include <gtest/gtest.h>

#include "common/RotinasJanela.h"
#include "platform/os/SistemaControlado.h"
#include "platform/ui/headless/ControlesMemoria.h"

namespace {

TEST(DefinirFoco, SoControleHabilitadoEVisivelRecebeOFoco) {
    struct Caso {
        bool habilitado, visivel;
        int focos;
    };
    for (const Caso c :
         {Caso{true, true, 1}, Caso{false, true, 0}, Caso{true, false, 0}, Caso{false, false, 0}}) {
        ui::BotaoMemoria botao;
        botao.habilitar(c.habilitado);
        botao.definirVisivel(c.visivel);
        comum::DefinirFoco(botao);
        EXPECT_EQ(botao.focos(), c.focos) << c.habilitado << c.visivel;
    }
}

TEST(AvancarProgresso, DeixaOsEventosCorreremEAvancaAteOMaximo) {
    os::SistemaControlado sistema;
    int eventos = 0;
    sistema.definirProcessadorEventos([&] { ++eventos; });
    ui::BarraProgressoMemoria barra;
    barra.definirMaximo(2);
    for (int i = 0; i < 3; ++i) comum::AvancarProgresso(sistema, barra);
    EXPECT_EQ(barra.valor(), 2);  // the third step is above the maximum and is ignored
    EXPECT_EQ(eventos, 3);
    EXPECT_EQ(sistema.vezesProcessarEventos(), 3);
}

}  // namespace
