#include "partner/SessaoFtp.h"

#include <QDir>
#include <QFileInfo>

namespace Tmn {

QStringList Separa_Lista_str(const QString& texto, const QString& separador) {
    if (separador.isEmpty() || !texto.contains(separador)) return {texto.trimmed()};
    QStringList r;
    for (const QString& p : texto.split(separador))
        r << p.trimmed();
    return r;
}

SessaoFtp::SessaoFtp() {
    Ftp.onResposta = [this](int codigo, const QString& texto) {
        linha(QString::number(codigo) + " - " + texto);
    };
    Ftp.onProgresso = [this](int64_t bytes) {
        valorBarra = bytesFeitos + bytes;
        faltam = "Faltam " + QString::number(totalBytes - valorBarra) + " bytes";
        mudou();
    };
    Ftp.onErro = [this](int codigo, const QString& descricao) {
        if (Ftp.Status() == ClienteFtp::SemSessao || m_cancelado) return;
        const QString texto = "Ocorreu um Erro durante a transferência!\rPretende cancelar?\r" +
                              QString::number(codigo) + " - " + descricao;
        if (perguntarCancelar && perguntarCancelar(texto)) {
            m_cancelado = true;
            Ftp.Cancel();
        }
    };
}

void SessaoFtp::linha(const QString& texto) {
    log += texto + "\r\n";
    mudou();
}

void SessaoFtp::barra(int64_t maximo) {
    maximoBarra = maximo;
    valorBarra = 0;
    faltam.clear();
    mudou();
}

void SessaoFtp::Cancelar() {
    Ftp.Cancel();
    m_cancelado = true;
}

void SessaoFtp::registarFalha(ResultadoFtp& r, const QString& texto) {
    r.completo = false;
    r.mensagem += (r.mensagem.isEmpty() ? QString() : QString("\n")) + texto;
}

bool SessaoFtp::ligar(const QString& host, const QString& login, const QString& password,
                      const QString& pastaRemota, ResultadoFtp& r) {
    m_cancelado = false;
    m_pastaRemota = pastaRemota;
    linha("Efectuando Ligação com " + host);
    Ftp.setUserName(login);
    Ftp.setHostName(host);
    Ftp.setPassword(password);
    const int rc = Ftp.Connect();
    if (rc != 0) {
        r.resultado = false;
        r.completo = false;
        r.mensagem = "Não foi possível ligar ao servidor FTP \"" + host +
                     "\".\nVerifique o servidor, o utilizador e a password.";
        return false;
    }
    r.completo = true;
    if (!Ftp.ChangeDirectory(pastaRemota))
        registarFalha(r, "A pasta \"" + pastaRemota +
                             "\" não existe no servidor FTP.\nVerifique o caminho base.");
    return true;
}

ResultadoFtp SessaoFtp::Upload(const QString& host, const QString& login, const QString& password,
                               const QString& pastaRemota, const QString& ficheirosLocais,
                               const QString& pastaLocal) {
    ResultadoFtp r;
    QStringList padroes = Separa_Lista_str(ficheirosLocais, ";");
    padroes.removeAll(QString());
    const QStringList locais =
        padroes.isEmpty() ? QStringList() : QDir(pastaLocal).entryList(padroes, QDir::Files, QDir::Name);
    if (!ligar(host, login, password, pastaRemota, r)) return r;
    if (r.completo && !locais.isEmpty()) {
        totalBytes = 0;
        for (const QString& n : locais)
            totalBytes += QFileInfo(QDir(pastaLocal).filePath(n)).size();
        bytesFeitos = 0;
        barra(totalBytes);
        for (const QString& n : locais) {
            const QString remoto = pastaRemota.endsWith(u'/') ? pastaRemota + n : pastaRemota + "/" + n;
            if (Ftp.PutFile(QDir(pastaLocal).filePath(n), remoto))
                r.enviados << n;
            else
                registarFalha(r, "O ficheiro \"" + n + "\" não foi enviado por inteiro.");
            bytesFeitos += Ftp.BytesTransferred();
            if (m_cancelado) break;
        }
        barra(100);
    }
    if (m_cancelado) registarFalha(r, "O envio foi cancelado.");
    r.resultado = !m_cancelado;
    Ftp.Disconnect();
    mudou();
    return r;
}

ResultadoFtp SessaoFtp::Download(const QString& host, const QString& login, const QString& password,
                                 const QString& pastaRemota, const QString& ficheirosRemotos,
                                 const QString& pastaLocal) {
    ResultadoFtp r;
    const bool todos = ficheirosRemotos.trimmed() == "*";
    const QStringList pedidos = Separa_Lista_str(ficheirosRemotos, ";");
    struct Entrada {
        QString nome;
        int64_t tamanho;
    };
    QList<Entrada> lista;
    Ftp.onEntrada = [&](const QString& nome, int64_t tamanho, const QString& data, bool pasta) {
        if (pasta) return;
        bool tomar = todos;
        for (int i = 0; !tomar && i < pedidos.size(); ++i)
            tomar = nome.toLower() == pedidos[i].toLower();
        if (!tomar) return;
        lista << Entrada{nome, tamanho};
        if (aoTomar) aoTomar(nome, tamanho, data);
    };
    if (!ligar(host, login, password, pastaRemota, r)) return r;
    if (r.completo && !Ftp.ListDirectory())
        registarFalha(r, "Não foi possível ler a pasta \"" + pastaRemota + "\".");
    if (!lista.isEmpty()) {
        totalBytes = 0;
        for (const Entrada& e : lista)
            totalBytes += e.tamanho;
        bytesFeitos = 0;
        barra(totalBytes);
        for (const Entrada& e : lista) {
            const QString remoto =
                pastaRemota.endsWith(u'/') ? pastaRemota + e.nome : pastaRemota + "/" + e.nome;
            if (Ftp.GetFile(QDir(pastaLocal).filePath(e.nome), remoto))
                r.enviados << e.nome;
            else
                registarFalha(r, "O ficheiro \"" + e.nome + "\" não foi recebido por inteiro.");
            bytesFeitos += Ftp.BytesTransferred();
            if (m_cancelado) break;
        }
        barra(100);
    }
    Ftp.onEntrada = nullptr;
    if (m_cancelado) registarFalha(r, "A transferência foi cancelada.");
    r.resultado = !m_cancelado;
    Ftp.Disconnect();
    mudou();
    return r;
}

} // namespace Tmn
