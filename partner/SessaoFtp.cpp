/*
 * Runs one FTP session over a ClienteFtp. The constructor turns the client's replies, progress and
 * errors into log lines, progress figures and an optional cancel question. Upload and Download
 * both connect through ligar and move the files one by one, adding each file's bytes to
 * bytesFeitos. They gather every failure into the ResultadoFtp they return, then disconnect. Log
 * and progress are written under m_mutex and read together through vista(). The cancel flag is
 * atomic and stays set until Rearmar.
 */
#include "partner/SessaoFtp.h"

#include <QDir>
#include <QFileInfo>

namespace Tmn {

// Added to a file's name while it is on its way to the server.
const QString kSufixoParcial = QStringLiteral(".part");

QStringList Separa_Lista_str(const QString& texto, const QString& separador) {
    // With no separator in the text, the whole text is one trimmed piece, so an empty text gives
    // one empty string. "a.txt; b.txt" gives "a.txt" and "b.txt", and "a;;b" keeps an empty middle
    // piece.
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
        {
            QMutexLocker l(&m_mutex);
            // bytes counts within the current file, so it is added to what earlier files moved.
            // With bytesFeitos 1000, bytes 300 and totalBytes 5000, the text reads "Faltam 3700
            // bytes".
            valorBarra = bytesFeitos + bytes;
            faltam = "Faltam " + QString::number(totalBytes - valorBarra) + " bytes";
        }
        // mudou runs after the lock is released, so aoMudar may call vista(), which takes the same
        // lock.
        mudou();
    };
    Ftp.onErro = [this](int codigo, const QString& descricao) {
        // No question is asked once the session has ended or the user already cancelled, so a
        // cancel brings no further questions for the errors it causes.
        if (Ftp.Status() == ClienteFtp::SemSessao || m_cancelado) return;
        const QString texto = "Ocorreu um Erro durante a transferência!\rPretende cancelar?\r" +
                              QString::number(codigo) + " - " + descricao;
        if (perguntarCancelar && perguntarCancelar(texto)) Cancelar();
    };
}

SessaoFtp::Vista SessaoFtp::vista() const {
    QMutexLocker l(&m_mutex);
    return {log, valorBarra, maximoBarra, faltam, Ftp.Status() == ClienteFtp::Transferindo};
}

void SessaoFtp::linha(const QString& texto) {
    {
        QMutexLocker l(&m_mutex);
        log += texto + "\r\n";
    }
    mudou();
}

void SessaoFtp::barra(int64_t maximo) {
    {
        QMutexLocker l(&m_mutex);
        maximoBarra = maximo;
        valorBarra = 0;
        faltam.clear();
    }
    mudou();
}

void SessaoFtp::Cancelar() {
    m_cancelado = true;
    Ftp.Cancel();
}

void SessaoFtp::Rearmar() {
    m_cancelado = false;
    Ftp.Rearmar();
}

void SessaoFtp::registarFalha(ResultadoFtp& r, const QString& texto) {
    r.completo = false;
    r.mensagem += (r.mensagem.isEmpty() ? QString() : QString("\n")) + texto;
}

void SessaoFtp::registarCancelamento(ResultadoFtp& r, const QString& texto, const QStringList& pedidos,
                                     const QString& feitos, const QString& naoFeitos) {
    QStringList falta;
    for (const QString& n : pedidos)
        if (!r.enviados.contains(n)) falta << n;
    // Example: with a, b and c requested and only a sent, this gives "Enviados: a." and "Não
    // enviados: b, c.". An empty side reads "nenhum".
    const auto lista = [](const QStringList& l) { return l.isEmpty() ? QString("nenhum") : l.join(", "); };
    registarFalha(r, texto + "\n" + feitos + ": " + lista(r.enviados) + ".\n" + naoFeitos + ": " +
                         lista(falta) + ".");
}

bool SessaoFtp::ligar(const QString& host, const QString& login, const QString& password,
                      const QString& pastaRemota, ResultadoFtp& r) {
    m_pastaRemota = pastaRemota;
    linha("Efectuando Ligação com " + host);
    Ftp.setUserName(login);
    Ftp.setHostName(host);
    Ftp.setPassword(password);
    const int rc = Ftp.Connect();
    if (rc != 0) {
        r.resultado = false;
        r.completo = false;
        // A cancel while connecting is told by the caller, with the files.
        if (!m_cancelado)
            r.mensagem = "Não foi possível ligar ao servidor FTP \"" + host +
                         "\": " + ClienteFtp::textoErro(rc) +
                         "\nVerifique o servidor, o utilizador e a password.";
        return false;
    }
    r.completo = true;
    // A missing folder still counts as connected. The failure only clears completo, which the
    // callers test before moving any file.
    if (!Ftp.ChangeDirectory(pastaRemota) && !m_cancelado)
        registarFalha(r, "A pasta \"" + pastaRemota +
                             "\" não existe no servidor FTP.\nVerifique o caminho base.");
    return true;
}

ResultadoFtp SessaoFtp::Upload(const QString& host, const QString& login, const QString& password,
                               const QString& pastaRemota, const QString& ficheirosLocais,
                               const QString& pastaLocal) {
    ResultadoFtp r;
    const QDir pasta(pastaLocal);
    // Each listed name is one file of the folder, as it is spelt: no pattern,
    // no path. A name that is not a plain file name is refused and told.
    QStringList nomes = Separa_Lista_str(ficheirosLocais, ";");
    // Empty pieces are dropped, repeats are kept once and the rest are sorted, so
    // "b.txt;a.txt;;b.txt" becomes a.txt then b.txt.
    nomes.removeAll(QString());
    nomes.removeDuplicates();
    nomes.sort();
    QStringList locais, invalidos;
    for (const QString& n : nomes) {
        // A path separator or a dot entry is refused. A plain name with no such file in the folder
        // lands in neither list and is passed over without a message.
        if (n.contains(u'/') || n.contains(u'\\') || n == "." || n == "..")
            invalidos << n;
        else if (QFileInfo(pasta.filePath(n)).isFile())
            locais << n;
    }
    const bool ligado = ligar(host, login, password, pastaRemota, r);
    // Refused names are recorded only after ligar, because a failed connection assigns r.mensagem
    // outright and would wipe them.
    for (const QString& n : invalidos)
        registarFalha(r, "\"" + n + "\" não é o nome de um ficheiro da pasta local; não foi enviado.");
    // A cancelled connect does not return here. It goes on to the cancel report below, where every
    // local file is listed as not sent.
    if (!ligado && !m_cancelado) return r;
    // completo is already false when the folder change failed or any name was refused, and then no
    // file is sent.
    if (ligado && r.completo && !locais.isEmpty()) {
        int64_t total = 0;
        for (const QString& n : locais)
            total += QFileInfo(pasta.filePath(n)).size();
        {
            QMutexLocker l(&m_mutex);
            totalBytes = total;
            bytesFeitos = 0;
        }
        barra(total);
        for (const QString& n : locais) {
            if (m_cancelado) break;
            const QString remoto = pastaRemota.endsWith(u'/') ? pastaRemota + n : pastaRemota + "/" + n;
            // The file goes under a temporary name and takes its own only when
            // whole: a partner that takes whatever lands in its folder never
            // takes part of one.
            const QString parcial = remoto + kSufixoParcial;
            const bool inteiro = Ftp.PutFile(pasta.filePath(n), parcial);
            {
                QMutexLocker l(&m_mutex);
                // The client's byte count is added even for a failed file, so the next file's
                // progress starts from all bytes moved so far.
                bytesFeitos += Ftp.BytesTransferred();
            }
            // A failed rename is handled like a failed send: the partial file is deleted below.
            if (inteiro && Ftp.Rename(parcial, remoto)) {
                r.enviados << n;
                continue;
            }
            if (!m_cancelado)
                registarFalha(r, inteiro ? "O servidor não deu ao ficheiro \"" + n + kSufixoParcial +
                                               "\" o seu nome final; \"" + n + "\" não foi enviado."
                                         : "O ficheiro \"" + n + "\" não foi enviado por inteiro.");
            const ClienteFtp::Remocao removido = Ftp.Delete(parcial);
            // Recusado asks the user to delete the partial file. Any other outcome but Apagado
            // says its removal is unconfirmed.
            if (removido != ClienteFtp::Remocao::Apagado)
                registarFalha(r, "O ficheiro remoto \"" + parcial + "\" pode ter ficado incompleto" +
                                     (removido == ClienteFtp::Remocao::Recusado
                                          ? QString(" e o servidor não o apagou: apague-o no servidor.")
                                          : QString(" e o servidor ainda não confirmou que o apagou: se lá "
                                                    "ficar, apague-o no servidor.")));
        }
        // Resets the bar to 0 of 100 and clears the remaining-bytes text.
        barra(100);
    }
    if (m_cancelado) registarCancelamento(r, "O envio foi cancelado.", locais, "Enviados", "Não enviados");
    // resultado ignores failed files; only completo and mensagem tell of those.
    r.resultado = ligado && !m_cancelado;
    Ftp.Disconnect();
    mudou();
    return r;
}

ResultadoFtp SessaoFtp::Download(const QString& host, const QString& login, const QString& password,
                                 const QString& pastaRemota, const QString& ficheirosRemotos,
                                 const QString& pastaLocal) {
    ResultadoFtp r;
    // A lone "*" takes every file of the listing. Otherwise names match the requested ones
    // case-insensitively, so "DADOS.TXT" is taken for "dados.txt".
    const bool todos = ficheirosRemotos.trimmed() == "*";
    const QStringList pedidos = Separa_Lista_str(ficheirosRemotos, ";");
    struct Entrada {
        QString nome;
        int64_t tamanho;
    };
    QList<Entrada> lista;
    // The handler captures this call's locals by reference. It is cleared on both ways out, so the
    // client never calls it after they are gone.
    Ftp.onEntrada = [&](const QString& nome, int64_t tamanho, const QString& data, bool pasta) {
        if (pasta) return;
        bool tomar = todos;
        for (int i = 0; !tomar && i < pedidos.size(); ++i)
            tomar = nome.toLower() == pedidos[i].toLower();
        if (!tomar) return;
        lista << Entrada{nome, tamanho};
        if (aoTomar) aoTomar(nome, tamanho, data);
    };
    const bool ligado = ligar(host, login, password, pastaRemota, r);
    if (!ligado && !m_cancelado) {
        Ftp.onEntrada = nullptr;
        return r;
    }
    // The listing fills lista through onEntrada, and it runs only after a good connect into an
    // existing folder.
    if (ligado && r.completo && !Ftp.ListDirectory() && !m_cancelado)
        registarFalha(r, "Não foi possível ler a pasta \"" + pastaRemota + "\".");
    QStringList nomes;
    if (!lista.isEmpty()) {
        int64_t total = 0;
        for (const Entrada& e : lista)
            total += e.tamanho, nomes << e.nome;
        {
            QMutexLocker l(&m_mutex);
            totalBytes = total;
            bytesFeitos = 0;
        }
        barra(total);
        for (const Entrada& e : lista) {
            if (m_cancelado) break;
            const QString remoto =
                pastaRemota.endsWith(u'/') ? pastaRemota + e.nome : pastaRemota + "/" + e.nome;
            if (Ftp.GetFile(QDir(pastaLocal).filePath(e.nome), remoto))
                r.enviados << e.nome;
            else if (!m_cancelado)
                registarFalha(r, "O ficheiro \"" + e.nome + "\" não foi recebido por inteiro.");
            QMutexLocker l(&m_mutex);
            bytesFeitos += Ftp.BytesTransferred();
        }
        barra(100);
    }
    Ftp.onEntrada = nullptr;
    // Only listed entries count as requested, so a cancel before the listing reports "nenhum" on
    // both sides.
    if (m_cancelado)
        registarCancelamento(r, "A transferência foi cancelada.", nomes, "Recebidos", "Não recebidos");
    r.resultado = ligado && !m_cancelado;
    Ftp.Disconnect();
    mudou();
    return r;
}

} // namespace Tmn
