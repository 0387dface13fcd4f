// Formato: the runtime's Format, IsNumeric, IsDate and Val over Valor.
#include "base/Formato.h"

#include <cmath>
#include <optional>

#include "base/Datas.h"
#include "base/Erro.h"
#include "base/FormatoPartes.h"
#include "base/Numeros.h"
#include "base/Texto.h"

namespace base {

namespace {

// The number a value stands for in a number pattern; nothing for a text that is no number.
std::optional<double> numeroPara(const Valor& v, const Regional& r) {
    if (v.tipo() != TipoValor::Texto) return v.duplo(r);
    const std::optional<double> n = LerNumero(v.texto(r), r);
    if (n && std::isfinite(*n)) return n;
    return std::nullopt;
}

// The serial a value stands for in a date pattern; nothing for a text that is neither a date
// nor a number.
std::optional<double> serialPara(const Valor& v, const Regional& r) {
    if (v.tipo() != TipoValor::Texto) return v.data(r).dias;
    if (const std::optional<double> serial = LerData(v.texto(r), r)) return serial;
    if (const std::optional<double> n = numeroPara(v, r)) return Valor(*n).data(r).dias;
    return std::nullopt;
}

// Val of "&H..." (hexadecimal) and "&O..." (octal): the digits up to the first that is not
// one, read as the runtime reads such a literal: up to 16 bits an Integer (&HFFFF is -1), up to
// 32 bits a Long (&HFFFFFFFF is -1); more raises 6.
double valDeBase(std::string_view s) {
    const char marca = s[1] == 'h' || s[1] == 'H' ? 'H' : (s[1] == 'o' || s[1] == 'O') ? 'O' : 0;
    if (marca == 0) return 0;
    const int base = marca == 'H' ? 16 : 8;
    uint64_t n = 0;
    for (size_t i = 2; i < s.size(); ++i) {
        const char c = s[i];
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : 99;
        if (d >= base) break;
        n = n * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        if (n > 0xFFFFFFFFull) throw ErroDeExecucao(erros::Overflow, "Val");
    }
    if (n <= 0xFFFF) return static_cast<double>(static_cast<int16_t>(static_cast<uint16_t>(n)));
    return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(n)));
}

}  // namespace

std::string Format(const Valor& valor, std::string_view padrao, const Regional& r) {
    if (valor.eNulo() || valor.eVazio()) return {};
    if (padrao.empty()) return valor.texto(r);
    // A named format of numbers takes a number, one of dates a date or a serial; another value
    // (a text that is neither) comes back as it is.
    if (const auto nomeado = formato::formatoNomeado(padrao);
        nomeado != formato::FormatoNomeado::Nenhum) {
        const std::optional<double> n = nomeado == formato::FormatoNomeado::DeData
                                            ? serialPara(valor, r)
                                            : numeroPara(valor, r);
        if (!n) return valor.texto(r);
        if (!std::isfinite(*n)) throw ErroDeExecucao(erros::Overflow, "Format");
        return formato::formatarNomeado(*n, padrao, r);
    }
    if (!formato::ePadraoDeData(padrao)) {
        const std::optional<double> n = numeroPara(valor, r);
        if (!n) return valor.texto(r);
        // The runtime has no infinite or undefined Double: such a number could not be formatted.
        if (!std::isfinite(*n)) throw ErroDeExecucao(erros::Overflow, "Format");
        return formato::comSinal(formato::formatarNumero(*n, padrao, r));
    }
    const std::optional<double> serial = serialPara(valor, r);
    if (!serial) return valor.texto(r);
    return formato::formatarData(*serial, padrao, r);
}

bool IsNumeric(const Valor& valor, const Regional& r) {
    switch (valor.tipo()) {
        case TipoValor::Nulo:
        case TipoValor::Data:
            return false;
        case TipoValor::Texto: {
            const std::optional<double> n = LerNumero(valor.texto(r), r);
            return n && std::isfinite(*n);
        }
        default:
            return true;
    }
}

bool IsDate(const Valor& valor, const Regional& r) {
    if (valor.tipo() == TipoValor::Data) return true;
    return valor.tipo() == TipoValor::Texto && LerData(valor.texto(r), r).has_value();
}

double Val(std::string_view s) {
    // Blanks, tabs and line breaks are skipped wherever they are.
    std::string plano;
    for (char c : s) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') plano += c;
    }
    if (plano.size() >= 2 && plano[0] == '&') return valDeBase(plano);
    size_t pos = 0;
    bool negativo = false;
    if (pos < plano.size() && (plano[pos] == '+' || plano[pos] == '-'))
        negativo = plano[pos++] == '-';
    const size_t inicio = pos;
    const auto digitos = [&] {
        while (pos < plano.size() && plano[pos] >= '0' && plano[pos] <= '9') ++pos;
    };
    digitos();
    if (pos < plano.size() && plano[pos] == '.') {
        ++pos;
        digitos();
    }
    size_t fim = pos;
    if (pos < plano.size() &&
        (plano[pos] == 'E' || plano[pos] == 'e' || plano[pos] == 'D' || plano[pos] == 'd')) {
        plano[pos] = 'E';
        size_t p = pos + 1;
        if (p < plano.size() && (plano[p] == '+' || plano[p] == '-')) ++p;
        const size_t inicioExpoente = p;
        while (p < plano.size() && plano[p] >= '0' && plano[p] <= '9') ++p;
        if (p > inicioExpoente) fim = p;
    }
    Regional ponto;
    ponto.separadorDecimal = ".";
    ponto.separadorMilhar.clear();
    const std::optional<double> n =
        LerNumero(std::string_view(plano).substr(inicio, fim - inicio), ponto);
    if (!n) return 0;  // no digits at all: "", "abc", "-", "."
    if (!std::isfinite(*n)) throw ErroDeExecucao(erros::Overflow, "Val");
    return negativo ? -*n : *n;
}

}  // namespace base
