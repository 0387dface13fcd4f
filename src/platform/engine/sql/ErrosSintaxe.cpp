// ErrosSintaxe: raising the translator's syntax failures.
#include "platform/engine/sql/ErrosSintaxe.h"

#include "base/Erro.h"

namespace motor::sql {

void falharSintaxe(int32_t numero, std::string descricao) {
    throw base::Erro(numero, std::move(descricao), "motor.sql");
}

std::string mensagemDe(int32_t numero) {
    switch (numero) {
        case sintaxe::Expressao:
            return "Erro de sintaxe na expressão de consulta";
        case sintaxe::FuncaoIndefinida:
            return "Função não definida na expressão";
        case sintaxe::Colchetes:
            return "Nome entre colchetes inválido";
        case sintaxe::Exclusao:
            return "Especifique a tabela que contém os registros a excluir";
        case sintaxe::InstrucaoInvalida:
            return "Instrução SQL inválida";
        case sintaxe::From:
            return "Erro de sintaxe na cláusula FROM";
        case sintaxe::Insercao:
            return "Erro de sintaxe na instrução INSERT INTO";
        case sintaxe::Juncao:
            return "Erro de sintaxe na operação JOIN";
        case sintaxe::OrderBy:
            return "Erro de sintaxe na cláusula ORDER BY";
        case sintaxe::Selecao:
            return "Erro de sintaxe na instrução SELECT";
        case sintaxe::TextoAposFim:
            return "Caracteres encontrados após o fim da instrução SQL";
        case sintaxe::Atualizacao:
            return "Erro de sintaxe na instrução UPDATE";
        case sintaxe::Restricao:
            return "Erro de sintaxe na cláusula CONSTRAINT";
        case sintaxe::CriarTabela:
            return "Erro de sintaxe na instrução CREATE TABLE";
        case sintaxe::CriarIndice:
            return "Erro de sintaxe na instrução CREATE INDEX";
        case sintaxe::DefinicaoCampo:
            return "Erro de sintaxe na definição de campo";
        case sintaxe::AlterarTabela:
            return "Erro de sintaxe na instrução ALTER TABLE";
        case sintaxe::Apagar:
            return "Erro de sintaxe na instrução DROP TABLE ou DROP INDEX";
        default:
            return "Erro de sintaxe";
    }
}

std::string trechoParaMensagem(std::string_view trecho) {
    constexpr size_t limite = 80;
    if (trecho.size() <= limite) return std::string(trecho);
    size_t corte = limite;
    while (corte > 0 && (static_cast<unsigned char>(trecho[corte]) & 0xC0) == 0x80) --corte;
    return std::string(trecho.substr(0, corte)) + "...";
}

}  // namespace motor::sql
