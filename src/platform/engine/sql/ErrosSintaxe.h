// ErrosSintaxe: the engine's numbers for statements it cannot read, and how they are raised.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace motor::sql {

namespace sintaxe {
inline constexpr int32_t Expressao = 3075;
inline constexpr int32_t FuncaoIndefinida = 3085;
inline constexpr int32_t Colchetes = 3126;
inline constexpr int32_t Exclusao = 3128;
inline constexpr int32_t InstrucaoInvalida = 3129;
inline constexpr int32_t From = 3131;
inline constexpr int32_t Insercao = 3134;
inline constexpr int32_t Juncao = 3135;
inline constexpr int32_t OrderBy = 3138;
inline constexpr int32_t Selecao = 3141;
inline constexpr int32_t TextoAposFim = 3142;
inline constexpr int32_t Atualizacao = 3144;
inline constexpr int32_t Restricao = 3289;
inline constexpr int32_t CriarTabela = 3290;
inline constexpr int32_t CriarIndice = 3291;
inline constexpr int32_t DefinicaoCampo = 3292;
inline constexpr int32_t AlterarTabela = 3293;
inline constexpr int32_t Apagar = 3295;
}  // namespace sintaxe

// Raises base::Erro with `numero` and `descricao`, from the translator.
[[noreturn]] void falharSintaxe(int32_t numero, std::string descricao);

// The description's opening for a syntax failure number ("Erro de sintaxe na cláusula FROM").
std::string mensagemDe(int32_t numero);

// A piece of the statement for a message: at most 80 characters of `trecho` (cut on a UTF-8
// boundary, "..." appended when cut).
std::string trechoParaMensagem(std::string_view trecho);

}  // namespace motor::sql
