say "Tempus is not packed yet"
exit
