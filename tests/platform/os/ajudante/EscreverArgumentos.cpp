// EscreverArgumentos: a program for the tests that writes the arguments it received to a file.
// Usage: EscreverArgumentos <file> <argument>...; each argument followed by a NUL byte. The file
// appears complete at once (written under another name, then renamed).
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string destino = argv[1];
    const std::string temporario = destino + ".parcial";
    std::FILE* arquivo = std::fopen(temporario.c_str(), "wb");
    if (arquivo == nullptr) return 1;
    for (int i = 2; i < argc; ++i) {
        const std::string argumento = argv[i];
        std::fwrite(argumento.c_str(), 1, argumento.size() + 1, arquivo);
    }
    if (std::fclose(arquivo) != 0) return 1;
    return std::rename(temporario.c_str(), destino.c_str()) == 0 ? 0 : 1;
}
