// JanelaHeadless: every control of the window in its headless form, for tests and benchmarks.
#pragma once

#include "platform/ui/headless/CaixaMensagemRoteirizada.h"
#include "platform/ui/headless/ControlesMemoria.h"
#include "platform/ui/headless/ListaMarcavelMemoria.h"
#include "updater/Converte.h"

namespace atualizador {

// Instead of the window's own: a test's box, list or progress bar that watches or fails.
struct TrocasJanela {
    ui::CaixaMensagem* caixa = nullptr;
    ui::ListaMarcavel* lista = nullptr;
    ui::BarraProgresso* barra = nullptr;
};

struct JanelaHeadless {
    ui::JanelaMemoria janela;
    ui::CaixaMensagemRoteirizada caixa;
    ui::RotuloMemoria Label2;
    ui::RotuloMemoria lbVersao;
    ui::ListaMarcavelMemoria lstTabelas;
    ui::BarraProgressoMemoria pgbProcesso;
    ui::BotaoMemoria cmdConsultar;
    ui::BotaoMemoria cmdAtualizar;
    ui::ImagemMemoria imgAbrir;
    ui::CaixaTextoMemoria txtBanco;
    ui::DialogoAbrirArquivoMemoria CD;
    ui::MenuSuspensoMemoria mnuMenu;
    ui::ItemMenuMemoria mnu_Desmarcar_Todos;
    ui::ItemMenuMemoria mnu_Marcar_Todos;
    ui::ItemMenuMemoria mnu_Desfazer_Atualizacao;
    ui::ItemMenuMemoria mnu_Exportar_Consulta;
    ui::DialogoSalvarArquivoMemoria dlgExportar;
    ui::DialogoSenhaMemoria dlgSenha;
    ui::ItemMenuMemoria mnu_Manual;
    ui::ItemMenuMemoria mnu_Sobre;
    ui::VisorDocumentoMemoria visorManual;

    ControlesConverte controles(const TrocasJanela& trocas = {}) {
        return {janela,
                trocas.caixa ? *trocas.caixa : caixa,
                Label2,
                lbVersao,
                trocas.lista ? *trocas.lista : lstTabelas,
                trocas.barra ? *trocas.barra : pgbProcesso,
                cmdConsultar,
                cmdAtualizar,
                imgAbrir,
                txtBanco,
                CD,
                mnuMenu,
                mnu_Desmarcar_Todos,
                mnu_Marcar_Todos,
                mnu_Desfazer_Atualizacao,
                mnu_Exportar_Consulta,
                dlgExportar,
                dlgSenha,
                mnu_Manual,
                mnu_Sobre,
                visorManual};
    }
};

}  // namespace atualizador
