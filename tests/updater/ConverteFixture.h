// ConverteFixture: a Talvo database file in a temporary folder, the controllable platform, the
// headless window and its logic, as the program wires them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/CamadaDados.h"
#include "data/connection/RegistroErros.h"
#include "platform/engine/DBEngine.h"
#include "platform/os/SistemaControlado.h"
#include "tools/demo/BancoTalvo.h"
#include "updater/Converte.h"
#include "updater/JanelaHeadless.h"

namespace teste {

inline constexpr const char* SenhaTeste = "TESTESEN";

class ConverteFixture : public ::testing::Test {
  protected:
    std::filesystem::path pasta;
    os::SistemaControlado sistema;
    motor::DBEngine motor;
    atualizador::JanelaHeadless h;
    std::unique_ptr<atualizador::Converte> janela;

    void SetUp() override {
        std::string modelo = (std::filesystem::temp_directory_path() / "converte-XXXXXX").string();
        ASSERT_NE(mkdtemp(modelo.data()), nullptr);
        pasta = modelo;
        sistema.definirPastaAtual(pasta.string());
        sistema.definirPastaPerfil(pasta.string());
        sistema.definirVariavelAmbiente("TALVO_SENHA", SenhaTeste);
        janela = std::make_unique<atualizador::Converte>(h.controles(), sistema, motor);
    }

    void TearDown() override {
        dados::LiberarCamadaDados();
        std::error_code ignorado;
        std::filesystem::remove_all(pasta, ignorado);
    }

    std::string caminhoBanco() const { return (pasta / "Talvo.mdb").string(); }

    // Makes Talvo.mdb with these products and closes it.
    void criarBanco(const std::vector<demo::Produto>& produtos,
                    const demo::OpcoesBanco& opcoes = {}) {
        auto banco =
            demo::criarBancoTalvo(motor, caminhoBanco(), std::string(";pwd=") + SenhaTeste, opcoes);
        demo::inserirProdutos(*banco, produtos);
        banco->Close();
    }

    // Load and first activation, as the view raises them.
    void iniciar() {
        janela->Form_Load();
        janela->Form_Activate();
    }

    // Rows checked, counted from 1 as the rule list counts them.
    std::vector<int> linhasMarcadas() const {
        std::vector<int> linhas;
        for (int i = 0; i < h.lstTabelas.quantidade(); ++i)
            if (h.lstTabelas.marcada(i)) linhas.push_back(i + 1);
        return linhas;
    }

    // Checks exactly these rows (counted from 1).
    void marcarSomente(const std::vector<int>& linhas) {
        h.mnu_Desmarcar_Todos.escolher();
        for (int l : linhas) h.lstTabelas.marcar(l - 1, true);
    }

    // The product's column as text through the window's own data layer ("<NULL>" for NULL).
    std::string coluna(const std::string& codigo, const std::string& campo) {
        auto rs = dados::CamadaDados()->CONSULTA_Carregar(
            "SELECT " + campo + " FROM TABELA_PRO WHERE CODIGO = " + demo::literalSql(codigo));
        EXPECT_TRUE(rs && !rs->Eof()) << codigo;
        if (!rs || rs->Eof()) return "<sem linha>";
        const base::Valor& v = rs->Fields(campo).Value();
        return v.eNulo() ? "<NULL>" : v.texto(sistema.regional());
    }

    // A query run that finds nothing: its message, the bar at the end of the list, and
    // cmdAtualizar enabled whatever is checked.
    void consultarSemEncontrar() {
        h.cmdConsultar.clicar();
        EXPECT_EQ(ultimaMensagem().texto,
                  "Consulta finalizada.\r\n\r\nNenhum produto foi localizado para a alteração "
                  "do cClassTrib.");
        EXPECT_EQ(h.pgbProcesso.valor(), h.lstTabelas.quantidade());
        EXPECT_TRUE(h.cmdAtualizar.habilitado());
    }

    const ui::Mensagem& ultimaMensagem() const { return h.caixa.mostradas().back(); }

    // The log of reported errors as it stands ("" when there is none).
    std::string registro() const {
        std::ifstream in(dados::CaminhoRegistroErros(sistema));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

}  // namespace teste
