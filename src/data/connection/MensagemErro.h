// MensagemErro: the Portuguese texts of the layer's error reports.
#pragma once

#include <cstdint>
#include <string>

namespace dados {

inline constexpr const char* kQuebra = "\r\n";

// The message of Erro_Tratar for the database kind `tipo` (0 Access, 1 SQL Server): the first
// line with the number, the kind and the description, the detail, the line about the lost
// operation (or the lost SQL Server connection) and the routine's name in parentheses.
std::string ComporMensagemErro(int32_t tipo, int32_t numero, const std::string& descricao,
                               const std::string& vRotinaErro, const std::string& vDetalhe,
                               bool vAtualizacao, bool vMsgMovimentacao);

// Busy or locked database (Jet locking numbers), on both kinds.
bool ENumeroOcupado(int32_t numero);
// Lost connection to the server (3151, 10054).
bool ENumeroConexaoPerdida(int32_t numero);

// On SQL Server (`servidor`), the description that stands for the server's when the first entry
// of the engine's error list (`primeiraEntrada`) says the database reached its size limit (5701,
// 5703): "(Tamanho do banco de dados atingiu o limite de dados)"; nullptr otherwise.
const char* DescricaoLimiteDeTamanho(bool servidor, int32_t primeiraEntrada);

// "Ocorreu o erro <n> - <descrição>" CR LF <rotina>: the text of the boxes of routines that
// report their own failure.
std::string MensagemErroRotina(int32_t numero, const std::string& descricao,
                               const std::string& rotina);

}  // namespace dados
