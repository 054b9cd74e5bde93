/* Tempus package: placeholder */
