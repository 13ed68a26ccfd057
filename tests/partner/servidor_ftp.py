#!/usr/bin/env python3
# A loopback FTP server for the transfer tests: one user with write rights on
# a folder. With "cai", it drops the connection once 64 KiB of an upload have
# arrived; with "lento", it takes uploads at 100 KiB a second; with "mudo",
# it takes connections and never answers; with "parado", once 64 KiB of an
# upload have arrived it stops reading and answering both that upload's data
# and control connections (holding them open), while new sessions are still
# served; with "suspenso", once 64 KiB of an upload have arrived the whole
# server stops, new sessions unanswered too; with "recusa-<letters>", the user
# lacks those pyftpdlib rights ("f": rename, "d": delete). Prints
# "PORTA <n>" when it listens.
import logging
import socket
import sys
import time
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, DTPHandler, ThrottledDTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer

config_logging(level=logging.ERROR)

raiz, utilizador, password, modo = sys.argv[1:5]

if modo == "mudo":
    escuta = socket.socket()
    escuta.bind(("127.0.0.1", 0))
    escuta.listen()
    print("PORTA", escuta.getsockname()[1], flush=True)
    ligacoes = []
    while True:
        ligacoes.append(escuta.accept()[0])


class DTPQueCai(DTPHandler):
    def handle_read(self):
        super().handle_read()
        if self.tot_bytes_received > 65536:
            self.cmd_channel.close()

    handle_read_event = handle_read


parados = []  # the frozen channels, kept open


class DTPQuePara(DTPHandler):
    def handle_read(self):
        super().handle_read()
        if self.tot_bytes_received > 65536 and self not in parados:
            self.file_obj.flush()
            for canal in (self, self.cmd_channel):
                canal.del_channel()
                parados.append(canal)

    handle_read_event = handle_read


class DTPQueSuspende(DTPHandler):
    def handle_read(self):
        super().handle_read()
        if self.tot_bytes_received > 65536:
            self.file_obj.flush()
            while True:
                time.sleep(3600)

    handle_read_event = handle_read


autorizador = DummyAuthorizer()
direitos = "elradfmw"
if modo.startswith("recusa-"):
    direitos = "".join(d for d in direitos if d not in modo[len("recusa-"):])
autorizador.add_user(utilizador, password, raiz, perm=direitos)
FTPHandler.authorizer = autorizador
FTPHandler.auth_failed_timeout = 0.1
if modo == "cai":
    FTPHandler.dtp_handler = DTPQueCai
if modo == "parado":
    FTPHandler.dtp_handler = DTPQuePara
if modo == "suspenso":
    FTPHandler.dtp_handler = DTPQueSuspende
if modo == "lento":
    ThrottledDTPHandler.read_limit = 100 * 1024
    ThrottledDTPHandler.write_limit = 100 * 1024
    FTPHandler.dtp_handler = ThrottledDTPHandler
servidor = FTPServer(("127.0.0.1", 0), FTPHandler)
print("PORTA", servidor.address[1], flush=True)
servidor.serve_forever()
