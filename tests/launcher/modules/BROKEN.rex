say 'fine'
say 'unclosed
