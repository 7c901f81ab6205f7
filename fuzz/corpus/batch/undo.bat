del /Q "/home/user/Zelmar/*.db"
move "/home/user/Zelmar/backup/undo/*.db" "/home/user/Zelmar/"
rd /S /Q "/home/user/Zelmar/backup/undo"
del "/home/user/Zelmar/undo.bat"
