:try
rd /S /Q "/home/user/Zelmar/backup/undo"
if exist "/home/user/Zelmar/backup/undo" goto try
md "/home/user/Zelmar/backup/undo"
copy "/home/user/Zelmar/*.db" "/home/user/Zelmar/backup/undo/*.db"
del "/home/user/Zelmar/makeundo.bat"
