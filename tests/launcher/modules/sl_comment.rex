/* SOURCELINE with a comment before its parenthesis */
say sourceline/* the first line */(1)
